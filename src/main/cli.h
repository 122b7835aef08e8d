#pragma once

#include <string>
#include <vector>

namespace velka {

// The command line: runs the mode named by the first argument and returns its exit code.
int run_cli(const std::vector<std::string>& args);

}  // namespace velka
