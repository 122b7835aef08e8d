#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "perf/perf_report.h"
#include "platform/volumes.h"

namespace velka {

struct Config;

// The four settings the advice reads, copied when a probe starts.
struct ProbeSettings {
  std::uint32_t ram_mb = 0;
  std::uint32_t cpu_reserve = 0;
  bool shaders = false;
  bool mod_nvidium = false;
};
ProbeSettings probe_settings(const Config& config);

// The game's options.txt values the advice looks at; none when the key is missing.
struct GameOptionsSeen {
  std::optional<std::string> render_distance;
  std::optional<std::string> enable_vsync;
  std::optional<std::string> max_fps;
};
GameOptionsSeen read_game_options_seen(const std::filesystem::path& options_txt);

// The parts of the score, each from one measured value.
std::uint8_t memory_points(std::uint64_t total_memory);
std::uint8_t processor_points(std::uint64_t logical_processors);
std::uint8_t disk_points(std::optional<std::uint64_t> disk_free);
std::uint8_t last_start_points(std::optional<std::uint64_t> last_start_ms);
std::uint8_t graphics_points(std::string_view gpu_names);

// The sum of the five parts from the report's measured values (at most 100).
std::uint8_t perf_score(const PerfReport& measured);

enum class PerfRating : std::uint8_t { Weak, Ok, Good, Excellent };
// 80 and up Excellent, 60 to 79 Good, 40 to 59 OK, below 40 Weak.
PerfRating perf_rating(std::uint8_t score);

// The advice codes for a report whose measured values and score are filled in; never empty.
std::vector<std::uint8_t> perf_advice(const PerfReport& measured, const ProbeSettings& settings,
                                      const GameOptionsSeen& options);

// The numbers the tips for RamAboveHalf and TooManyReservedThreads suggest.
std::uint64_t suggested_ram_mb(std::uint64_t total_memory);
std::uint64_t suggested_cpu_reserve(std::uint64_t logical_processors);

// The most the game's startup-time.txt may hold; the game writes one number there. A larger
// file, or one that is no regular file, cannot be read.
inline constexpr std::uint64_t max_startup_time_file_bytes = 64 << 10;

// The text of startup-time.txt; none when it cannot be read.
std::optional<std::string> read_startup_time_text(const std::filesystem::path& file);

// The last start time from the text of startup-time.txt; none unless a plain whole number.
std::optional<std::uint64_t> parse_last_start_ms(std::string_view text);

// Free bytes of the volume holding `game_folder`: the matching mount path (see
// `platform::lies_on_mount_path`) that is longest, the first of equals; none when no volume
// matches.
std::optional<std::uint64_t> game_folder_free_bytes(const std::filesystem::path& game_folder,
                                                    const std::vector<platform::Volume>& volumes);

// Adapter names joined with ", ", each trimmed, empty and repeated names left out.
std::string join_adapter_names(const std::vector<std::string>& names);

}  // namespace velka
