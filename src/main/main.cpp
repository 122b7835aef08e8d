#include <string>
#include <vector>

#include "main/cli.h"
#include "main/modes.h"
#include "main/process_environment.h"
#include "main/sign_in_window.h"
#include "main/window_mode.h"
#include "platform/process_start.h"

int main(int argc, char** argv) {
  velka::platform::keep_broken_pipes_non_fatal();
  const std::vector<std::string> args(argv + 1, argv + argc);
  const velka::Environment env = velka::this_process_environment();

  switch (velka::choose_mode(args)) {
    case velka::Mode::window:
      return velka::run_window_mode(env);
    case velka::Mode::sign_in:
      return velka::run_sign_in_window(env.token_chain_context(), env.layout);
    case velka::Mode::command_line:
      velka::platform::attach_parent_console();
      return velka::run_cli(args, env);
  }
  return 1;
}
