#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace velka {

// The whole content of a gzip stream (RFC 1952) of one or more members, as rotated logs may
// be appended to; none when it is damaged, cut short or followed by anything else, and
// none as soon as it inflates to more than `max_bytes` or more than memory can hold.
std::optional<std::string> gunzip(std::string_view compressed, std::size_t max_bytes);

}  // namespace velka
