#pragma once

#include <chrono>
#include <optional>

namespace velka {

// Remembers the first reading of the monotonic clock; later calls change nothing.
void mark_process_start();

// The instant stored by `mark_process_start`, none when it was never called.
std::optional<std::chrono::steady_clock::time_point> process_start_instant();

}  // namespace velka
