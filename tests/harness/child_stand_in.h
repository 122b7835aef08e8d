#pragma once

// Starting tests/tools/child_stand_in.cpp in place of a process the launcher runs: the same
// test program on every system.

#include <filesystem>
#include <string>

#include "platform/process.h"
#include "util/path_text.h"

namespace velka::test {

// Writes `text` to `file`, creating its folders, and exits with `code`.
inline platform::SpawnRequest child_writing(const std::filesystem::path& file,
                                            const std::string& text, int code) {
  return {.program = VELKA_CHILD_STAND_IN,
          .args = {"write", path_utf8(file), text, std::to_string(code)}};
}

// Writes nothing and exits with `code`.
inline platform::SpawnRequest child_exiting(int code) {
  return {.program = VELKA_CHILD_STAND_IN, .args = {"exit", std::to_string(code)}};
}

// Runs until it is ended (two minutes at most).
inline platform::SpawnRequest child_waiting() {
  return {.program = VELKA_CHILD_STAND_IN, .args = {"wait"}};
}

}  // namespace velka::test
