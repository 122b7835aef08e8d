#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velka {

// The whole content of a gzip stream (RFC 1952) of one or more members, as rotated logs may
// be appended to; none when it is damaged, cut short or followed by anything else.
std::optional<std::string> gunzip(std::string_view compressed);

}  // namespace velka
