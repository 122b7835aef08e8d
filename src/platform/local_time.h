#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace velka::platform {

// The calendar date of `time` in the system's local time zone as "YYYY-MM-DD"; none when
// the time cannot be converted.
std::optional<std::string> local_date_text(std::chrono::system_clock::time_point time);

}  // namespace velka::platform
