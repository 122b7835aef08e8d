#pragma once

#include <string>
#include <vector>

#include "app/environment.h"

namespace velka {

// The command line: runs the mode named by the first argument and returns its exit code.
int run_cli(const std::vector<std::string>& args, const Environment& env);

}  // namespace velka
