#pragma once

#include <string>
#include <vector>

#include "logs/game_logs.h"

namespace velka::test {

// A file's lines made from these texts (none may hold a line feed).
inline LogLines lines_of(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\n";
  return LogLines::split(std::move(text));
}

// The texts of a file's lines, to compare and print.
inline std::vector<std::string> texts_of(const LogLines& lines) {
  std::vector<std::string> texts;
  for (std::size_t i = 0; i < lines.size(); ++i) texts.emplace_back(lines[i]);
  return texts;
}

}  // namespace velka::test
