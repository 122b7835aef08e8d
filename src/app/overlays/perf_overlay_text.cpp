/*
 * Turns a PerfReport into localised strings: label/value rows, the score line with its rating
 * word, and the tips. Values the report lacks become "unknown", or "not running" for the game.
 * Sizes are shown in GiB and start time in seconds, both through format_gb.
 */
#include "app/overlays/perf_overlay_text.h"

#include <fmt/format.h>

#include <algorithm>

#include "perf/perf_score.h"
#include "settings/byte_size.h"
#include "settings/message_catalog.h"

namespace velka {
namespace {

// Bytes per GiB. For example, 8589934592 bytes divide to 8.
constexpr double bytes_per_gib = 1024.0 * 1024.0 * 1024.0;

bool cyrillic(UiLanguage language) {
  // Russian and Ukrainian get the Cyrillic "с" for seconds; every other language gets "s".
  return language == UiLanguage::ru_ru || language == UiLanguage::uk_ua;
}

std::string gigabytes(UiLanguage language, std::uint64_t bytes) {
  return fmt::format("{} {}", format_gb(language, static_cast<double>(bytes) / bytes_per_gib),
                     gb_unit(language));
}

std::string or_unknown(UiLanguage language, const std::string& value) {
  return value.empty() ? std::string(tr(language, MessageId::unknown)) : value;
}

std::string whole_percent(float percent) {
  return fmt::format("{:.0f}%", percent);
}

std::string cpu_value(UiLanguage language, const PerfReport& report) {
  if (report.cpu_name.empty()) return std::string(tr(language, MessageId::unknown));
  // For example, a name followed by "  (8 / 16)", physical cores then logical processors.
  return fmt::format("{}  ({} / {})", report.cpu_name, report.physical_cores,
                     report.logical_processors);
}

std::string memory_value(UiLanguage language, const PerfReport& report) {
  // A total of 0 means no memory figure was read, so used memory is not shown either.
  if (report.total_memory == 0) return std::string(tr(language, MessageId::unknown));
  return gigabytes(language, report.used_memory) + " / " + gigabytes(language, report.total_memory);
}

std::string disk_value(UiLanguage language, const PerfReport& report) {
  if (!report.disk_free) return std::string(tr(language, MessageId::unknown));
  return gigabytes(language, *report.disk_free);
}

std::string game_value(UiLanguage language, const PerfReport& report) {
  // The game shows as not running unless both its memory and its CPU share are present.
  if (!report.game_memory || !report.game_cpu) {
    return std::string(tr(language, MessageId::not_running));
  }
  return fmt::format("{}  CPU {}", gigabytes(language, *report.game_memory),
                     whole_percent(*report.game_cpu));
}

std::string last_start_value(UiLanguage language, const PerfReport& report) {
  if (!report.last_start_ms) return std::string(tr(language, MessageId::unknown));
  return fmt::format("{} {}",
                     format_gb(language, static_cast<double>(*report.last_start_ms) / 1000.0),
                     cyrillic(language) ? "с" : "s");
}

MessageId rating_word(std::uint8_t score) {
  // Weak, and any value the switch does not return for, maps to the weak word.
  switch (perf_rating(score)) {
    case PerfRating::Excellent:
      return MessageId::excellent;
    case PerfRating::Good:
      return MessageId::good;
    case PerfRating::Ok:
      return MessageId::ok;
    case PerfRating::Weak:
      break;
  }
  return MessageId::weak;
}

MessageId tip_message(std::uint8_t code) {
  // The tip message ids must follow PerfAdvice's codes in the same order, one after another,
  // starting at tip_memory_above_half.
  return static_cast<MessageId>(static_cast<std::uint8_t>(MessageId::tip_memory_above_half) + code);
}

}  // namespace

std::vector<std::pair<std::string, std::string>> perf_info_rows(UiLanguage language,
                                                                const PerfReport& report) {
  const auto label = [language](MessageId id) { return std::string(tr(language, id)); };
  return {
      {label(MessageId::system), or_unknown(language, report.system_name)},
      {label(MessageId::cpu), cpu_value(language, report)},
      {label(MessageId::gpu), or_unknown(language, report.gpu_names)},
      {label(MessageId::perf_memory), memory_value(language, report)},
      {label(MessageId::free_disk), disk_value(language, report)},
      {label(MessageId::cpu_load), whole_percent(report.cpu_load)},
      {label(MessageId::game_process), game_value(language, report)},
      {label(MessageId::last_start_time), last_start_value(language, report)},
  };
}

std::string perf_score_line(UiLanguage language, std::uint8_t score) {
  // The French form puts a space before the colon.
  const char* separator = language == UiLanguage::fr_fr ? " : " : ": ";
  return fmt::format("{}{}{} / 100   {}", tr(language, MessageId::score), separator, score,
                     tr(language, rating_word(score)));
}

std::vector<PerfTip> perf_tips(UiLanguage language, const PerfReport& report,
                               const std::optional<std::string>& render_distance) {
  std::vector<PerfTip> tips;
  for (const std::uint8_t code : report.advice) {
    // Codes above AllGood are skipped, which keeps tip_message inside the tip messages.
    if (code > static_cast<std::uint8_t>(PerfAdvice::AllGood)) continue;
    // Each tip gets exactly one argument. The slot stays empty for advice that carries no value.
    std::string slot;
    switch (static_cast<PerfAdvice>(code)) {
      case PerfAdvice::RamAboveHalf:
        slot = std::to_string(suggested_ram_mb(report.total_memory));
        break;
      case PerfAdvice::TooManyReservedThreads:
        slot = std::to_string(suggested_cpu_reserve(report.logical_processors));
        break;
      case PerfAdvice::RenderDistanceHigh:
        // An empty value is passed when the option could not be read or was not asked for.
        slot = render_distance.value_or("");
        break;
      default:
        break;
    }
    tips.push_back({tr_args(language, tip_message(code), {slot}),
                    code == static_cast<std::uint8_t>(PerfAdvice::AllGood)});
  }
  return tips;
}

bool perf_tips_need_render_distance(const PerfReport& report) {
  // True when any advice code is RenderDistanceHigh.
  return std::ranges::find(report.advice,
                           static_cast<std::uint8_t>(PerfAdvice::RenderDistanceHigh)) !=
         report.advice.end();
}

}  // namespace velka
