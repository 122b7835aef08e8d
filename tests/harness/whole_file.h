#pragma once

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace velka {

// A file a test made or expects, whole; none when it cannot be opened or read (a folder
// included). Only for tests: the launcher reads every file through the bounded reader.
inline std::optional<std::string> read_whole_file(const std::filesystem::path& path) {
  // istream::read turns a failing read (such as the path being a folder) into badbit,
  // where istreambuf_iterator would throw.
  std::ifstream file(path, std::ios::binary);
  std::string text;
  char chunk[16384];
  while (file.read(chunk, sizeof chunk) || file.gcount() > 0) text.append(chunk, file.gcount());
  if (file.bad() || !file.eof()) return std::nullopt;
  return text;
}

// Writes a test's file whole, making its folders.
inline void write_whole_file(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

}  // namespace velka
