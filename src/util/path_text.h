#pragma once

#include <filesystem>
#include <string>

#include "util/unicode.h"

namespace velka {

// A path as text for the game and for people: its bytes as UTF-8, anything ill-formed
// replaced by U+FFFD.
inline std::string path_text(const std::filesystem::path& path) {
  return lossy_utf8(path.native());
}

}  // namespace velka
