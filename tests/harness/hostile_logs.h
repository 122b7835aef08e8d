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

// Something at a name the launcher reads whole (its settings, account.json, options.txt,
// the official launcher's account file) that it must take for a file it cannot read:
// without waiting on it, without much memory for it, and without ever writing over it.
struct HostileFile {
  std::string name;
  std::function<void(const std::filesystem::path& path)> make;
};

// The system's special files (harness/special_files.h) and a sparse file of 1 GiB, far over
// the size cap of every file the launcher reads whole.
std::vector<HostileFile> hostile_files();

// What `path` is now, to see that it was left as it was made: a link and its target, or
// the kind and length of what is there.
std::string describe_entry(const std::filesystem::path& path);

}  // namespace velka::test
