#include <csignal>
#include <string>
#include <vector>

#include "accounts/token_chain.h"
#include "main/cli.h"
#include "main/modes.h"
#include "main/sign_in_window.h"
#include "main/window_mode.h"

int main(int argc, char** argv) {
  // A child that closes its end of a pipe must give us an error, not kill the launcher.
  std::signal(SIGPIPE, SIG_IGN);
  const std::vector<std::string> args(argv + 1, argv + argc);

  switch (velka::choose_mode(args)) {
    case velka::Mode::window:
      return velka::run_window_mode();
    case velka::Mode::sign_in:
      return velka::run_sign_in_window(velka::token_chain_context());
    case velka::Mode::command_line:
      return velka::run_cli(args);
  }
  return 1;
}
