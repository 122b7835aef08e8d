#pragma once

#include <string>
#include <string_view>

#include "launch/launch_spec.h"

namespace velka {

// An argument as the printable command line shows it: in double quotes when it holds a
// blank (nothing inside is escaped), else unchanged.
std::string quote_arg(std::string_view arg);

// The program and its arguments on one line, separated by blanks, for people to read; it is
// never run through a shell.
std::string display_command_line(const LaunchSpec& spec);

}  // namespace velka
