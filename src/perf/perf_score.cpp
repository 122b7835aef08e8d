#include "perf/perf_score.h"

#include <algorithm>
#include <array>

#include "install/options_file.h"
#include "platform/regular_file.h"
#include "settings/config.h"
#include "util/plain_decimal.h"
#include "util/unicode.h"

namespace velka {
namespace {

constexpr std::uint64_t gibibyte = 1ull << 30;
constexpr std::uint64_t mebibyte = 1ull << 20;

std::string ascii_lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

bool contains_any(std::string_view text, std::initializer_list<std::string_view> words) {
  return std::any_of(words.begin(), words.end(),
                     [&](std::string_view word) { return text.find(word) != text.npos; });
}

void append(std::vector<std::uint8_t>& advice, PerfAdvice code) {
  advice.push_back(static_cast<std::uint8_t>(code));
}

}  // namespace

ProbeSettings probe_settings(const Config& config) {
  return {config.ram_mb, config.cpu_reserve, config.shaders, config.mod_nvidium};
}

GameOptionsSeen read_game_options_seen(const std::filesystem::path& options_txt) {
  return {get_game_option(options_txt, "renderDistance"),
          get_game_option(options_txt, "enableVsync"), get_game_option(options_txt, "maxFps")};
}

std::uint8_t memory_points(std::uint64_t total_memory) {
  // 31, not 32: a PC with 32 GB installed reports a little less to the system.
  const double gibibytes = static_cast<double>(total_memory) / gibibyte;
  if (gibibytes >= 31) return 25;
  if (gibibytes >= 15) return 22;
  if (gibibytes >= 11) return 18;
  if (gibibytes >= 7.5) return 12;
  return 5;
}

std::uint8_t processor_points(std::uint64_t logical_processors) {
  if (logical_processors >= 12) return 25;
  if (logical_processors >= 8) return 20;
  if (logical_processors >= 6) return 15;
  if (logical_processors >= 4) return 10;
  return 5;
}

std::uint8_t disk_points(std::optional<std::uint64_t> disk_free) {
  if (!disk_free) return 6;
  if (*disk_free >= 10 * gibibyte) return 10;
  if (*disk_free >= 2 * gibibyte) return 5;
  return 0;
}

std::uint8_t last_start_points(std::optional<std::uint64_t> last_start_ms) {
  if (!last_start_ms) return 8;
  if (*last_start_ms <= 15'000) return 15;
  if (*last_start_ms <= 30'000) return 10;
  if (*last_start_ms <= 60'000) return 5;
  return 2;
}

std::uint8_t graphics_points(std::string_view gpu_names) {
  // Over all adapters at once: a strong card decides, wherever it is in the list.
  const std::string names = ascii_lower(gpu_names);
  if (names.empty()) return 12;
  if (contains_any(names, {"rtx", "rx 6", "rx 7", "rx 9", "arc"})) return 25;
  if (contains_any(names, {"gtx", "rx ", "radeon pro"})) return 18;
  if (contains_any(names,
                   {"uhd", "iris", "vega", "intel", "radeon(tm) graphics", "radeon graphics"})) {
    return 8;
  }
  return 12;
}

std::uint8_t perf_score(const PerfReport& measured) {
  return static_cast<std::uint8_t>(
      memory_points(measured.total_memory) + processor_points(measured.logical_processors) +
      disk_points(measured.disk_free) + last_start_points(measured.last_start_ms) +
      graphics_points(measured.gpu_names));
}

PerfRating perf_rating(std::uint8_t score) {
  if (score >= 80) return PerfRating::Excellent;
  if (score >= 60) return PerfRating::Good;
  if (score >= 40) return PerfRating::Ok;
  return PerfRating::Weak;
}

std::vector<std::uint8_t> perf_advice(const PerfReport& measured, const ProbeSettings& settings,
                                      const GameOptionsSeen& options) {
  std::vector<std::uint8_t> advice;
  const std::uint64_t total = measured.total_memory;
  const std::uint64_t processors = measured.logical_processors;
  const bool weak = measured.score < 60;
  if (total >= mebibyte) {
    if (settings.ram_mb > total >> 21) {
      append(advice, PerfAdvice::RamAboveHalf);
    } else if (settings.ram_mb < 3072 && total >= 16'000 * mebibyte) {
      append(advice, PerfAdvice::RamTooSmall);
    }
  }
  if (processors >= 1) {
    if (settings.cpu_reserve >= processors / 2) append(advice, PerfAdvice::TooManyReservedThreads);
    if (processors < 4) append(advice, PerfAdvice::FewThreads);
  }
  const auto render_distance =
      parse_plain_decimal<std::uint32_t>(options.render_distance.value_or(""));
  if (render_distance && *render_distance >= 13 && weak) {
    append(advice, PerfAdvice::RenderDistanceHigh);
  }
  if (options.enable_vsync == "true") append(advice, PerfAdvice::VsyncOn);
  const auto max_fps = parse_plain_decimal<std::uint32_t>(options.max_fps.value_or(""));
  if (max_fps && *max_fps < 60) append(advice, PerfAdvice::MaxFpsLow);
  if (settings.mod_nvidium && !measured.gpu_names.empty() &&
      !contains_any(ascii_lower(measured.gpu_names), {"nvidia", "geforce", "rtx", "gtx"})) {
    append(advice, PerfAdvice::NvidiumWithoutNvidia);
  }
  if (settings.shaders && weak) append(advice, PerfAdvice::ShadersOnWeakPc);
  if (measured.disk_free && *measured.disk_free < 2 * gibibyte) {
    append(advice, PerfAdvice::LowDiskSpace);
  }
  if (advice.empty()) append(advice, PerfAdvice::AllGood);
  return advice;
}

std::uint64_t suggested_ram_mb(std::uint64_t total_memory) {
  return std::max<std::uint64_t>(2048, (total_memory >> 21) / 512 * 512);
}

std::uint64_t suggested_cpu_reserve(std::uint64_t logical_processors) {
  return std::max<std::uint64_t>(1, logical_processors / 4);
}

std::optional<std::string> read_startup_time_text(const std::filesystem::path& file) {
  return platform::read_regular_file(file, max_startup_time_file_bytes);
}

std::optional<std::uint64_t> parse_last_start_ms(std::string_view text) {
  return parse_plain_decimal<std::uint64_t>(trim_unicode_whitespace(text));
}

std::optional<std::uint64_t> game_folder_free_bytes(const std::filesystem::path& game_folder,
                                                    const std::vector<platform::Volume>& volumes) {
  const platform::Volume* chosen = nullptr;
  for (const platform::Volume& volume : volumes) {
    if (!platform::lies_on_mount_path(game_folder, volume.mount_path)) continue;
    if (!chosen || volume.mount_path.native().size() > chosen->mount_path.native().size()) {
      chosen = &volume;
    }
  }
  return chosen ? std::optional(chosen->free_bytes) : std::nullopt;
}

std::string join_adapter_names(const std::vector<std::string>& names) {
  std::vector<std::string> kept;
  for (const std::string& name : names) {
    std::string clean = trimmed(name);
    if (!clean.empty() && std::find(kept.begin(), kept.end(), clean) == kept.end()) {
      kept.push_back(std::move(clean));
    }
  }
  std::string joined;
  for (const std::string& name : kept) joined += (joined.empty() ? "" : ", ") + name;
  return joined;
}

}  // namespace velka
