/*
 * Runs the command line by handing it to one mode function chosen by the first argument, and
 * returns that mode's exit code. The --deep and --replace flags are looked up anywhere in the
 * list, not at a fixed place. An unknown or missing mode prints the usage line and exits with
 * `ok`.
 */
#include "main/cli.h"

#include <algorithm>
#include <iostream>

#include "main/cli_accounts.h"
#include "main/cli_install.h"
#include "main/cli_launch.h"
#include "main/cli_status.h"
#include "platform/platform_values.h"

namespace velka {
namespace {

// Appended to the platform's executable name to make the one-line usage text.
constexpr std::string_view usage_arguments =
    " [--install [--deep] | --verify | --dry-run | --launch | --handoff-test [hold_s] "
    "| --login | --status | --import-accounts [--replace]]";

bool has_word(const std::vector<std::string>& args, const std::string& word) {
  return std::find(args.begin(), args.end(), word) != args.end();
}

}  // namespace

int run_cli(const std::vector<std::string>& args, const Environment& env) {
  const CliOutput output{std::cout, std::cerr};
  // With no arguments the mode is empty and falls through to the usage line.
  const std::string mode = args.empty() ? std::string() : args.front();
  if (mode == "--install") {
    return run_install_mode(has_word(args, "--deep"), env.install_context(), output);
  }
  // --verify is the install with `deep` always on.
  if (mode == "--verify") return run_install_mode(true, env.install_context(), output);
  if (mode == "--dry-run") return run_dry_run_mode(env, output);
  if (mode == "--launch") return run_launch_mode(env, output);
  if (mode == "--handoff-test") return run_handoff_test_mode(args, env, output);
  if (mode == "--login") return run_login_mode(env, output);
  if (mode == "--status") return run_status_mode(env, output);
  if (mode == "--import-accounts") return run_import_accounts_mode(args, env, output);
  // The usage goes to standard output as a result, not as an error.
  output.result(std::string(platform::platform_values().executable_name).append(usage_arguments));
  return cli_exit::ok;
}

}  // namespace velka
