#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velka {

// The lines of options.txt are read with `split_lines` (util/text_lines.h).

// A line belongs to a key when it starts with the key and ":" (case-sensitive, so a line
// starting with a space belongs to no key).
bool line_has_key(std::string_view line, std::string_view key);

// Every line followed by `line_end`, the last one included.
std::string join_option_lines(const std::vector<std::string>& lines, std::string_view line_end);

}  // namespace velka
