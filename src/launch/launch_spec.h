#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace velka {

// One start of the game, described before it happens: built for one start (or one
// fingerprint comparison) and dropped.
struct LaunchSpec {
  std::filesystem::path java_program;
  std::vector<std::string> args;  // every argument after the program, in order
  std::filesystem::path working_dir;
  std::filesystem::path log_file;  // receives the game's standard output and error
  std::optional<std::filesystem::path> preload_dir;  // the marker folder of a hand-off start
  std::optional<std::string> join_server;            // only ever set with `preload_dir`
};

}  // namespace velka
