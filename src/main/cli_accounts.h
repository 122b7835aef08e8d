#pragma once

#include <string>
#include <vector>

#include "app/environment.h"
#include "main/cli_common.h"

namespace velka {

// --login: runs the sign-in window on this terminal, waits for it and prints its result.
// The settings are left as they are.
int run_login_mode(const Environment& env, const CliOutput& output);

// --import-accounts [--replace]: imports the account switcher's accounts and prints the
// outcome.
int run_import_accounts_mode(const std::vector<std::string>& args, const Environment& env,
                             const CliOutput& output);

}  // namespace velka
