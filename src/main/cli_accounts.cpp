/*
 * Carries out --login and --import-accounts, each turning one Result into a single printed line
 * and an exit code.
 */
#include "main/cli_accounts.h"

#include <fmt/format.h>

#include <algorithm>

#include "accounts/switcher_import.h"
#include "accounts/sign_in_parent.h"

namespace velka {

int run_login_mode(const Environment& env, const CliOutput& output) {
  const Result<SignInRun> run = run_sign_in_and_wait(env.layout);
  // The sign-in could not be run at all.
  if (!run) {
    output.error(fmt::format("login: {}", run.error()));
    return cli_exit::failed;
  }
  // It ran but ended with a non-zero code; its text is printed as the error.
  if (run->exit_code != 0) {
    output.error(fmt::format("login: {}", run->text));
    return cli_exit::failed;
  }
  output.result(run->text);
  return cli_exit::ok;
}

int run_import_accounts_mode(const std::vector<std::string>& args, const Environment& env,
                             const CliOutput& output) {
  const bool replace = std::find(args.begin(), args.end(), "--replace") != args.end();
  const Result<ImportOutcome> outcome = import_switcher_accounts(
      replace, switcher_import_context(env.variables, env.layout.root(), env.clock));
  if (!outcome) {
    output.error(fmt::format("import: {}", outcome.error()));
    return cli_exit::failed;
  }
  // Every import outcome that comes back counts as success.
  output.result(debug_text(*outcome));
  return cli_exit::ok;
}

}  // namespace velka
