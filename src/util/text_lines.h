#pragma once

#include <string_view>
#include <vector>

namespace velka {

// The lines of a text: split at "\n", with one "\r" right before it dropped. A final line
// end starts no further line, so "a\n" and "a" both give one line, and "" gives none.
std::vector<std::string_view> split_lines(std::string_view text);

}  // namespace velka
