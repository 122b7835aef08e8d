#pragma once

#include <cstdint>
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

// A FIFO with no writer, a link to /dev/zero, a gzip bomb of a few MB that inflates to
// 3 GiB, and a plain log one byte over the size cap (sparse, so it takes no disk).
std::vector<HostileLog> hostile_logs();

// The most this process has had in memory since the last `reset_peak_memory`, in bytes.
std::uint64_t peak_memory_bytes();
void reset_peak_memory();

// The most any child process this process has waited for had in memory, in bytes.
std::uint64_t children_peak_memory_bytes();

}  // namespace velka::test
