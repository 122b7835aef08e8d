#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

namespace velka {

// How long the game took to start last time, as the game itself recorded it; 30 s when the
// record is missing, unreadable or outside 3 s to 240 s.
std::uint64_t startup_estimate_ms(std::string_view recorded_text);
std::uint64_t read_startup_estimate_ms(const std::filesystem::path& startup_time_file);

}  // namespace velka
