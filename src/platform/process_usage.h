#pragma once

#include <cstdint>
#include <optional>

namespace velka::platform {

// One process's memory and processor use at one moment.
struct ProcessUsage {
  std::uint64_t resident_bytes = 0;   // the resident set (the working set on Windows)
  std::uint64_t processor_ticks = 0;  // user plus system time, in read_processor_times' units
  std::uint64_t start_ticks = 0;      // its start: a reused id starts at another time
};

// The process `pid` on this machine; none when it is gone or cannot be read.
std::optional<ProcessUsage> read_process_usage(std::uint32_t pid);

// Hands the memory this process has freed, but its allocator still keeps for later, back to
// the system, so that the resident set shrinks after a large release.
void return_freed_memory();

}  // namespace velka::platform
