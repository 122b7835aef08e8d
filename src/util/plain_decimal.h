#pragma once

#include <charconv>
#include <optional>
#include <string_view>
#include <system_error>

namespace velka {

// A whole number written the plain way: an optional leading "+", then decimal digits only,
// within the range of `Number`. Anything else (a sign alone, "-", blanks, a unit) is none.
template <typename Number>
std::optional<Number> parse_plain_decimal(std::string_view text) {
  if (text.starts_with('+')) text.remove_prefix(1);
  if (text.empty() || text.front() == '+' || text.front() == '-') return std::nullopt;
  Number value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace velka
