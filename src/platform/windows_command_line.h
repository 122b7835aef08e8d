#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velka::platform {

// Windows hands a new process one command line, and the program splits it again
// (CommandLineToArgvW, the C runtime). These give back every argument exactly, whatever
// blanks, quotes and backslashes it holds; texts stay UTF-8, as the rules touch ASCII only.

// An argument with no blank, tab, line break or quote stays as it is (backslashes there are
// plain characters). Any other, and the empty one, goes in quotes: a quote gets a backslash,
// and backslashes right before a quote or the closing quote are doubled.
std::string quote_windows_argument(std::string_view argument);

// The program in quotes (a Windows path holds none, and the program's name is split by a
// simpler rule of its own), then each argument quoted as above, one blank between them.
std::string windows_command_line(std::string_view program, const std::vector<std::string>& args);

}  // namespace velka::platform
