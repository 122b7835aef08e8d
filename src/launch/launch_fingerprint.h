#pragma once

#include <string>

#include "launch/launch_spec.h"

namespace velka {

// What a start of the game amounts to, so a pre-started game can be compared with what a
// LAUNCH now would start: the SHA-1 over the program path as text, then every argument
// but the marker-folder property, each argument followed by one zero byte; 40 lower-case
// hexadecimal digits. The marker folder, working folder, log file and server to join are
// left out.
std::string preload_fingerprint(const LaunchSpec& spec);

}  // namespace velka
