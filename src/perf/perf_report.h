#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velka {

// What the performance probe publishes, replaced as a whole once a second. A fresh report
// (nothing measured yet) has every number 0, every text and list empty, nothing present.
struct PerfReport {
  std::optional<std::uint64_t> disk_free;      // bytes free on the game folder's volume
  std::optional<std::uint64_t> game_memory;    // resident bytes of the game process
  std::optional<std::uint64_t> last_start_ms;  // from logs/startup-time.txt
  std::string cpu_name;
  std::string gpu_names;             // hardware adapters, joined with ", "
  std::string system_name;           // operating system and kernel
  std::vector<std::uint8_t> advice;  // PerfAdvice codes in the order found
  std::optional<float> game_cpu;     // percent of one logical processor; with game_memory
  std::uint64_t physical_cores = 0;
  std::uint64_t logical_processors = 0;
  std::uint64_t total_memory = 0;  // bytes
  std::uint64_t used_memory = 0;   // bytes: total minus available
  float cpu_load = 0.0f;           // percent of the whole machine
  std::uint32_t cycles = 0;        // publications so far
  std::uint8_t score = 0;          // 20 to 100 once measured

  bool operator==(const PerfReport&) const = default;
};

// The tips, by the number stored in `PerfReport::advice`; the catalog holds their texts in
// this order.
enum class PerfAdvice : std::uint8_t {
  RamAboveHalf = 0,
  RamTooSmall = 1,
  TooManyReservedThreads = 2,
  RenderDistanceHigh = 3,
  VsyncOn = 4,
  MaxFpsLow = 5,
  NvidiumWithoutNvidia = 6,
  ShadersOnWeakPc = 7,
  LowDiskSpace = 8,
  FewThreads = 9,
  AllGood = 10,
};

}  // namespace velka
