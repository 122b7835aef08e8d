#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>

namespace velka {

// The system clock in whole Unix seconds; 0 before 1970.
inline std::int64_t unix_now_seconds() {
  const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  return std::max<std::int64_t>(std::chrono::floor<std::chrono::seconds>(since_epoch).count(), 0);
}

}  // namespace velka
