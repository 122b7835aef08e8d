#include "settings/byte_size.h"

#include <algorithm>
#include <charconv>

namespace velka {
namespace {

constexpr std::uint64_t kib = 1024;
constexpr std::uint64_t mib = kib * 1024;
constexpr std::uint64_t gib = mib * 1024;

struct SizeUnits {
  const char* kb;
  const char* mb;
  const char* gb;
};

SizeUnits units_for(UiLanguage language) {
  switch (language) {
    case UiLanguage::fr_fr:
      return {"Ko", "Mo", "Go"};
    case UiLanguage::ru_ru:
    case UiLanguage::uk_ua:
      return {"КБ", "МБ", "ГБ"};
    default:
      return {"KB", "MB", "GB"};
  }
}

// Fixed notation from the exact binary value; a tie rounds to the even neighbour.
std::string fixed(double value, int decimals) {
  char buffer[400];
  const auto written =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  return std::string(buffer, written.ptr);
}

bool writes_decimal_point(UiLanguage language) {
  return language == UiLanguage::en_us || language == UiLanguage::en_gb;
}

}  // namespace

std::string format_gb(UiLanguage language, double gigabytes) {
  std::string text = fixed(gigabytes, 1);
  if (!writes_decimal_point(language)) std::replace(text.begin(), text.end(), '.', ',');
  return text;
}

std::string_view gb_unit(UiLanguage language) {
  return units_for(language).gb;
}

std::string format_size(UiLanguage language, std::uint64_t bytes) {
  const SizeUnits units = units_for(language);
  if (bytes < mib) return std::to_string(bytes / kib) + " " + units.kb;
  if (bytes < gib) return fixed(static_cast<double>(bytes) / mib, 0) + " " + units.mb;
  return format_gb(language, static_cast<double>(bytes) / gib) + " " + units.gb;
}

}  // namespace velka
