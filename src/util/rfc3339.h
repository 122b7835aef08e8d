#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace velka {

// Seconds since the Unix epoch for an RFC 3339 date-time such as "2024-02-29T13:45:00.25+02:00";
// none when the text is anything else. The separator may be "T", "t" or one blank, the zone
// "Z", "z" or "+HH:MM"/"-HH:MM". A fraction is dropped, which rounds toward the past; a leap
// second (:60) counts as second 59.
std::optional<std::int64_t> parse_rfc3339(std::string_view text);

}  // namespace velka
