#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace velka::test {

// Something in the game's logs folder that the launcher must leave out without waiting on
// it and without taking much memory for it.
struct HostileLog {
  std::string name;
  // Makes it at `path` (a name the launcher reads: "latest.log" or one ending ".log.gz").
  std::function<void(const std::filesystem::path& path)> make;
  const char* file_name;
};

// The system's special files (harness/special_files.h) as "latest.log", a gzip bomb of a
// few MB that inflates to 3 GiB, and a plain log one byte over the size cap (sparse where
// the file system allows, so it takes little disk).
std::vector<HostileLog> hostile_logs();

}  // namespace velka::test
