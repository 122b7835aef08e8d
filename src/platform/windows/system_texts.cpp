/*
 * Turns values Windows reports into the launcher's texts: the product name, renamed by build
 * number, and a locale name for a UI language id.
 */
#include "platform/windows/system_texts.h"

#include <windows.h>

#include <array>
#include <charconv>
#include <system_error>
#include <utility>

namespace velka::platform {
namespace {

// An unsigned 32-bit decimal number: an optional "+", then digits only.
std::optional<std::uint32_t> parse_build_number(std::string_view text) {
  // from_chars takes no leading '+', so it is removed first: "+22000" parses as 22000.
  if (text.starts_with('+')) text.remove_prefix(1);
  std::uint32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Empty text, a value past 32 bits or any trailing character gives none: "22000a" and
  // "4294967296" both fail.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
    return std::nullopt;
  }
  return value;
}

}  // namespace

std::string windows_product_name(std::string product, std::optional<std::string_view> build) {
  const std::optional<std::uint32_t> number = build ? parse_build_number(*build) : std::nullopt;
  // Below build 22000, or with no valid build, the name is kept: build 19045 leaves "Windows 10
  // Pro".
  if (!number || *number < 22000) return product;
  constexpr std::string_view old_name = "Windows 10 ";
  // Both names have the same length, so each search resumes just after the replaced text and never
  // finds the new name again.
  for (std::size_t at = product.find(old_name); at != std::string::npos;
       at = product.find(old_name, at + old_name.size())) {
    product.replace(at, old_name.size(), "Windows 11 ");
  }
  return product;
}

// The primary language is the low 10 bits of the id.
std::string locale_name_of_ui_language(std::uint16_t language) {
  // British English is checked whole before the table, whose primary-language match would give
  // "en".
  if (language == MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_UK)) return "en_GB";
  constexpr std::array<std::pair<WORD, const char*>, 8> names = {{
      {LANG_GERMAN, "de"},
      {LANG_ENGLISH, "en"},
      {LANG_SPANISH, "es"},
      {LANG_FRENCH, "fr"},
      {LANG_DUTCH, "nl"},
      {LANG_PORTUGUESE, "pt"},
      {LANG_RUSSIAN, "ru"},
      {LANG_UKRAINIAN, "uk"},
  }};
  for (const auto& [primary, name] : names) {
    // Only primary languages compare, so Austrian German gives "de"; a language outside the eight
    // gives an empty name.
    if (PRIMARYLANGID(language) == primary) return name;
  }
  return {};
}

}  // namespace velka::platform
