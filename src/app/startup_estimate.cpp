#include "app/startup_estimate.h"

#include <charconv>

#include "util/file_io.h"
#include "util/unicode.h"

namespace velka {
namespace {

constexpr std::uint64_t default_estimate_ms = 30'000;

}  // namespace

std::uint64_t startup_estimate_ms(std::string_view recorded_text) {
  std::string_view digits = trim_unicode_whitespace(recorded_text);
  if (digits.starts_with('+')) digits.remove_prefix(1);
  if (digits.empty() || digits.front() == '-' || digits.front() == '+') return default_estimate_ms;
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc() || end != digits.data() + digits.size()) return default_estimate_ms;
  return value >= 3'000 && value <= 240'000 ? value : default_estimate_ms;
}

std::uint64_t read_startup_estimate_ms(const std::filesystem::path& startup_time_file) {
  const auto text = read_whole_file(startup_time_file);
  return text ? startup_estimate_ms(*text) : default_estimate_ms;
}

}  // namespace velka
