// The launcher window as VelkaClient opens it, but with the Microsoft services' addresses
// taken from the arguments, so tests can hold its start-up refresh on a loopback server:
//   velka_window_test_child AUTHORIZE REDIRECT TOKEN USER_TOKEN XSTS LOGIN PROFILE

#include <csignal>
#include <cstdio>

#include "main/process_environment.h"
#include "main/window_mode.h"

int main(int argc, char** argv) {
  if (argc != 8) {
    std::fputs(
        "usage: velka_window_test_child AUTHORIZE REDIRECT TOKEN USER_TOKEN XSTS LOGIN "
        "PROFILE\n",
        stderr);
    return 64;
  }
  std::signal(SIGPIPE, SIG_IGN);
  velka::Environment env = velka::this_process_environment();
  env.endpoints = {argv[1], argv[2], argv[3], argv[4], argv[5], argv[6], argv[7]};
  return velka::run_window_mode(env);
}
