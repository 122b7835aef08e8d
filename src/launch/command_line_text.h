#pragma once

#include <string>

#include "launch/launch_spec.h"

namespace velka {

// The program and its arguments on one line, separated by blanks, for people to read; it is
// never run through a shell. Each is in double quotes when it holds a blank (nothing inside
// is escaped), else unchanged.
std::string display_command_line(const LaunchSpec& spec);

}  // namespace velka
