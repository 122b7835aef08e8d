#include "install/options_lines.h"

namespace velka {

bool line_has_key(std::string_view line, std::string_view key) {
  return line.starts_with(key) && line.substr(key.size()).starts_with(':');
}

std::string join_option_lines(const std::vector<std::string>& lines, std::string_view line_end) {
  std::string text;
  for (const auto& line : lines) {
    text += line;
    text += line_end;
  }
  return text;
}

}  // namespace velka
