#pragma once

#include <string_view>
#include <vector>

namespace velka {

// The lines of a text: split at "\n", with one "\r" right before it dropped. A final line
// end starts no further line, so "a\n" and "a" both give one line, and "" gives none.
std::vector<std::string_view> split_lines(std::string_view text);

// Calls `visit` with each line of `text`, as `split_lines` gives them, one by one: views into
// `text`, so a text of millions of short lines costs no list of them.
template <typename Visit>
void for_each_line(std::string_view text, Visit&& visit) {
  while (!text.empty()) {
    const auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (end != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
    visit(line);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  }
}

}  // namespace velka
