#pragma once

#include <cstddef>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "util/result.h"

namespace velka {

// How deep a JSON text from a file or a server may nest, its outer value included: the
// settings file's limit, for every reader. The documents the launcher reads nest a few
// levels; one nested past this is refused as soon as the reading gets there, so a text of
// nested arrays never becomes a tree of millions of levels.
inline constexpr int json_depth_limit = 127;

// The error of a text nested past `json_depth_limit`.
inline constexpr std::string_view json_too_deep_text = "JSON nested deeper than 127 levels";

// The part of a JSON text a reader looks at. A value whose shape is `json_whole()` is kept
// with everything in it; of another, its kind and the members and elements its functions
// name (none, without the function); what they do not name is read and dropped. A reader
// that takes only a few values of a wide document so holds a small tree, not one that costs
// tens of times the text.
struct JsonShape {
  std::function<const JsonShape*(const std::string& key)> member;  // nullptr: dropped
  std::function<const JsonShape*(std::size_t index)> element;      // nullptr: dropped
  // Whether the value, once read as kept, stays in the tree; without it, it always does.
  // A reader that skips some members of a wide object drops them here, so the tree does
  // not hold them meanwhile.
  std::function<bool(const nlohmann::json& value)> stays = {};
};

// The shape of a value kept whole.
const JsonShape& json_whole();

// The shape of a value read as a scalar: kept when it is one, kept empty when it is an object
// or an array.
const JsonShape& json_scalar();

// The shape of an object of which the members named are kept, each of its own shape.
JsonShape json_members(std::vector<std::pair<std::string, const JsonShape*>> members);

// The shape of an object whose every member has the shape `each`.
JsonShape json_each_member(const JsonShape& each);

// The value tree of a JSON text, or the reader's error text: the JSON library's description
// of what is wrong, or `json_too_deep_text`.
Result<nlohmann::json> parse_json(std::string_view text);

// The same, for text that is almost always plain ASCII without escapes or fractions (the
// version documents): read by `PlainJsonScanner`, about twice as fast as the JSON library;
// other text is read by the library.
Result<nlohmann::json> parse_plain_json(std::string_view text);

// The value tree of what `kept` names of a JSON text, or the reader's error text. Syntax,
// nesting depth and the order in which repeated keys override each other are judged on the
// whole text, as `parse_json` judges them.
Result<nlohmann::json> parse_json_kept(std::string_view text, const JsonShape& kept);

}  // namespace velka
