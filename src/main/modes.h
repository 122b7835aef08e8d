#pragma once

#include <string>
#include <vector>

namespace velka {

enum class Mode { window, sign_in, command_line };

// No argument opens the window; exactly "--ms-login" first runs the sign-in window;
// anything else is the command line.
Mode choose_mode(const std::vector<std::string>& args);

}  // namespace velka
