#include "install/options_file.h"

#include <algorithm>

#include "install/file_contents.h"
#include "install/options_lines.h"
#include "platform/regular_file.h"
#include "util/text_lines.h"
#include "util/unicode.h"

namespace velka {
namespace {

bool is_blank(std::string_view line) {
  return trim_unicode_whitespace(line).empty();
}

// A line a pair has set: in place of the text's line starting at `offset`, or appended after
// the text's lines when `offset` is `appended`.
struct SetLine {
  static constexpr std::size_t appended = std::string_view::npos;
  std::size_t offset;
  std::string line;
};

// The lines set so far, held apart from the text so that its lines are never copied.
class OptionEdits {
 public:
  explicit OptionEdits(std::string_view text) : text_(text) {}

  // Replaces the first line for `key`, as the lines read once the earlier pairs are set, or
  // appends one.
  void set(const std::string& key, const std::string& value) {
    std::string line = key + ":" + value;
    std::optional<std::size_t> first;
    for_each_text_line([&](std::string_view current, std::size_t offset) {
      if (!first && line_has_key(current, key)) first = offset;
    });
    if (!first) {
      append(key, std::move(line));
    } else if (const auto existing = find(*first); existing != set_lines_.end()) {
      existing->line = std::move(line);
    } else {
      set_lines_.push_back({*first, std::move(line)});
    }
  }

  // The text's non-blank lines as set, then the appended ones, each followed by "\n".
  std::string text() const {
    std::size_t added = 1;
    for (const auto& set_line : set_lines_) added += set_line.line.size() + 1;
    std::string result;
    result.reserve(text_.size() + added);
    const auto add = [&](std::string_view line) {
      result += line;
      result += '\n';
    };
    for_each_text_line([&](std::string_view current, std::size_t) { add(current); });
    for (const auto& set_line : set_lines_) {
      if (set_line.offset == SetLine::appended) add(set_line.line);
    }
    return result;
  }

 private:
  std::vector<SetLine>::iterator find(std::size_t offset) {
    return std::ranges::find(set_lines_, offset, &SetLine::offset);
  }

  void append(const std::string& key, std::string line) {
    const auto existing = std::ranges::find_if(set_lines_, [&](const SetLine& set_line) {
      return set_line.offset == SetLine::appended && line_has_key(set_line.line, key);
    });
    if (existing == set_lines_.end()) {
      set_lines_.push_back({SetLine::appended, std::move(line)});
    } else {
      existing->line = std::move(line);
    }
  }

  // Calls `visit` with each non-blank line of the text as it reads now, and its offset.
  template <typename Visit>
  void for_each_text_line(Visit&& visit) const {
    for_each_line(text_, [&](std::string_view line) {
      if (is_blank(line)) return;
      const auto offset = static_cast<std::size_t>(line.data() - text_.data());
      const auto set_line = std::ranges::find(set_lines_, offset, &SetLine::offset);
      visit(set_line == set_lines_.end() ? line : std::string_view(set_line->line), offset);
    });
  }

  std::string_view text_;
  std::vector<SetLine> set_lines_;
};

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
  std::optional<std::string> value;
  for_each_line(*text, [&](std::string_view line) {
    if (!value && line_has_key(line, key)) value = trimmed(line.substr(key.size() + 1));
  });
  return value;
}

Status set_game_options(const std::filesystem::path& options_txt, const GameOptionPairs& pairs) {
  const auto text = options_text_to_rewrite(options_txt);
  if (!text) return text.failure();
  OptionEdits edits(*text);
  for (const auto& [key, value] : pairs) edits.set(key, value);
  return write_options_text(options_txt, edits.text());
}

}  // namespace velka
