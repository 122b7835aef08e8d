#pragma once

#include <filesystem>
#include <span>
#include <string_view>

#include "util/result.h"

namespace velka {

// Embedded bytes as the character view that files are written and compared with.
inline std::string_view as_text(std::span<const unsigned char> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// True when `path` is a regular file (not a symbolic link) holding exactly `bytes`; read in
// blocks, and only when the length already matches.
bool file_holds(const std::filesystem::path& path, std::string_view bytes);

// Puts `contents` at `path` by the atomic replace (a temporary file renamed over it, so a
// link planted there is replaced, never written through), unless `file_holds` it already:
// then nothing is written, renamed or synced, and the file keeps its time and mode. An
// error is "{path}: " and the operating system's text.
Status replace_when_different(const std::filesystem::path& path, std::string_view contents);

}  // namespace velka
