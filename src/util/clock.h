#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>

namespace velka {

// The system clock in whole Unix seconds; 0 before 1970.
inline std::int64_t unix_now_seconds() {
  const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  return std::max<std::int64_t>(std::chrono::floor<std::chrono::seconds>(since_epoch).count(), 0);
}

// The two clocks the launcher reads, as values handed down with the rest of its
// surroundings, so that a test can set the time. Both are the system's unless replaced.
struct Clock {
  // Whole Unix seconds of the wall clock, 0 before 1970: token expiries, backup names.
  std::function<std::int64_t()> unix_seconds = unix_now_seconds;
  // The monotonic clock: frame times, timers and the age of a status line.
  std::function<std::chrono::steady_clock::time_point()> steady_now = [] {
    return std::chrono::steady_clock::now();
  };
};

}  // namespace velka
