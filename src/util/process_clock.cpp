#include "util/process_clock.h"

#include <atomic>

namespace velka {
namespace {

// Ticks since the clock's epoch plus one, so that zero can mean "not set".
std::atomic<std::chrono::steady_clock::rep> start_ticks{0};

}  // namespace

void mark_process_start() {
  const auto now = std::chrono::steady_clock::now().time_since_epoch().count() + 1;
  std::chrono::steady_clock::rep unset = 0;
  start_ticks.compare_exchange_strong(unset, now);
}

std::optional<std::chrono::steady_clock::time_point> process_start_instant() {
  const auto ticks = start_ticks.load();
  if (ticks == 0) return std::nullopt;
  return std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(ticks - 1));
}

}  // namespace velka
