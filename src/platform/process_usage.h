#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace velka::platform {

// One process's memory and processor use at one moment.
struct ProcessUsage {
  std::uint64_t resident_bytes = 0;
  std::uint64_t processor_ticks = 0;  // user plus system time, clock ticks
  std::uint64_t start_ticks = 0;      // start after boot: a reused id starts at another time
};

// From the texts of /proc/<pid>/stat and /proc/<pid>/statm. None for a process that has
// ended (a zombie or one being torn down) or texts of another shape.
std::optional<ProcessUsage> parse_process_usage(std::string_view stat, std::string_view statm,
                                                std::uint64_t page_size);

// The process `pid` on this machine; none when it is gone or cannot be read.
std::optional<ProcessUsage> read_process_usage(std::uint32_t pid);

}  // namespace velka::platform
