#include "install/options_file.h"

#include <algorithm>

#include "install/file_contents.h"
#include "install/options_lines.h"
#include "platform/regular_file.h"
#include "util/text_lines.h"
#include "util/unicode.h"

namespace velka {
namespace {

std::vector<std::string> non_blank_lines(std::string_view text) {
  std::vector<std::string> lines;
  for (const auto line : split_lines(text)) {
    if (!trim_unicode_whitespace(line).empty()) lines.emplace_back(line);
  }
  return lines;
}

void set_line(std::vector<std::string>& lines, const std::string& key, const std::string& value) {
  std::string line = key + ":" + value;
  const auto existing = std::ranges::find_if(
      lines, [&](const std::string& candidate) { return line_has_key(candidate, key); });
  if (existing == lines.end()) {
    lines.push_back(std::move(line));
  } else {
    *existing = std::move(line);
  }
}

}  // namespace

std::optional<std::string> read_options_text(const std::filesystem::path& options_txt) {
  return platform::read_regular_file(options_txt, max_options_file_bytes);
}

Result<std::string> options_text_to_rewrite(const std::filesystem::path& options_txt) {
  auto read = platform::read_bounded_file(options_txt, max_options_file_bytes);
  if (read.refused()) {
    return platform::unread_file_error(options_txt, read.unread, max_options_file_bytes);
  }
  return std::move(read.bytes).value_or(std::string());
}

Status write_options_text(const std::filesystem::path& options_txt, std::string_view text) {
  if (Status fits = platform::check_within_limit(options_txt, text, max_options_file_bytes);
      !fits) {
    return fits;
  }
  return replace_when_different(options_txt, text);
}

std::optional<std::string> get_game_option(const std::filesystem::path& options_txt,
                                           std::string_view key) {
  const auto text = read_options_text(options_txt);
  if (!text) return std::nullopt;
  for (const auto line : split_lines(*text)) {
    if (line_has_key(line, key)) return trimmed(line.substr(key.size() + 1));
  }
  return std::nullopt;
}

Status set_game_options(const std::filesystem::path& options_txt, const GameOptionPairs& pairs) {
  const auto text = options_text_to_rewrite(options_txt);
  if (!text) return text.failure();
  auto lines = non_blank_lines(*text);
  for (const auto& [key, value] : pairs) set_line(lines, key, value);
  return write_options_text(options_txt, join_option_lines(lines, "\n"));
}

}  // namespace velka
