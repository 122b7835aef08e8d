#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string_view>

#include "util/result.h"

namespace velka {

// How deep a JSON text from a file or a server may nest, its outer value included: the
// settings file's limit, for every reader. The documents the launcher reads nest a few
// levels; one nested past this is refused as soon as the reading gets there, so a text of
// nested arrays never becomes a tree of millions of levels.
inline constexpr int json_depth_limit = 127;

// The error of a text nested past `json_depth_limit`.
inline constexpr std::string_view json_too_deep_text = "JSON nested deeper than 127 levels";

// The value tree of a JSON text, or the reader's error text: the JSON library's description
// of what is wrong, or `json_too_deep_text`.
Result<nlohmann::json> parse_json(std::string_view text);

// The same, for text that is almost always plain ASCII without escapes or fractions (the
// version documents): read by `PlainJsonScanner`, about twice as fast as the JSON library;
// other text is read by the library.
Result<nlohmann::json> parse_plain_json(std::string_view text);

}  // namespace velka
