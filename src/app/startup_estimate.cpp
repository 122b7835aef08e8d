#include "app/startup_estimate.h"

#include "perf/perf_score.h"
#include "util/plain_decimal.h"
#include "util/unicode.h"

namespace velka {
namespace {

constexpr std::uint64_t default_estimate_ms = 30'000;

}  // namespace

std::uint64_t startup_estimate_ms(std::string_view recorded_text) {
  const auto value =
      parse_plain_decimal<std::uint64_t>(trim_unicode_whitespace(recorded_text));
  return value && *value >= 3'000 && *value <= 240'000 ? *value : default_estimate_ms;
}

std::uint64_t read_startup_estimate_ms(const std::filesystem::path& startup_time_file) {
  const auto text = read_startup_time_text(startup_time_file);
  return text ? startup_estimate_ms(*text) : default_estimate_ms;
}

}  // namespace velka
