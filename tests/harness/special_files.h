#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace velka::test {

// Something in a folder that a reader must pass over without waiting on it and without
// reading it for ever.
struct SpecialFile {
  std::string name;
  std::string file_name;  // a short name for it, fit for a file
  std::function<void(const std::filesystem::path& path)> make;  // makes it at `path`
};

// A FIFO with no writer and a link to /dev/zero on Linux. A Windows folder holds neither a
// FIFO nor an endless device: none there.
std::vector<SpecialFile> special_files();

}  // namespace velka::test
