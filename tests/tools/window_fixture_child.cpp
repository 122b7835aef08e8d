// The launcher window as VelkaClient opens it, but installing the fixture setup that a test
// serves on loopback instead of the real one:
//   velka_window_fixture_child BASE_URL JAVA_PROGRAM
// The fixture's files are the same on every run, so the documents built here match those
// that the test's InstallFixtureServer (with `window_fixture_shape(JAVA_PROGRAM)`) serves.

#include <csignal>
#include <cstdio>

#include "main/process_environment.h"
#include "main/window_mode.h"
#include "tools/make_install_fixture.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: velka_window_fixture_child BASE_URL JAVA_PROGRAM\n", stderr);
    return 64;
  }
  std::signal(SIGPIPE, SIG_IGN);
  velka::Environment env = velka::this_process_environment();
  const velka::test::InstallFixture fixture(argv[1], velka::test::window_fixture_shape(argv[2]));
  env.install_sources = fixture.context(env.layout.root());
  return velka::run_window_mode(env);
}
