#pragma once

#include "app/environment.h"
#include "main/cli_common.h"

namespace velka {

// --status: the data folder, whether the game is installed, the Java runtime, the account,
// the number of selected mods and the official launcher's sign-in. Always succeeds.
int run_status_mode(const Environment& env, const CliOutput& output);

}  // namespace velka
