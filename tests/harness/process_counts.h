#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace velka::test {

// What the system counts of this process's reading: the bytes it has read from files so far
// (Linux's rchar; the read transfer count on Windows).
std::uint64_t bytes_read_by_process();

// Why the system does not count this process's reading (wine gives zeros); none where it
// does. Found out once, by reading a file.
const std::optional<std::string>& read_counts_unavailable_reason();

// How far this process's memory has risen since the watch began: the peak of its resident
// size since then less what it held then. Linux resets the peak as the watch begins. A
// Windows process's peak working set cannot be reset, so there an earlier, higher peak
// counts too: the rise is never less than the true one.
class MemoryRise {
 public:
  MemoryRise();
  std::uint64_t bytes() const;

 private:
  std::uint64_t start_;
};

}  // namespace velka::test
