#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace velka {

using OptionValues = std::map<std::string, std::string, std::less<>>;

// The keys of a whole options.txt text: in each line with a colon, the text before the
// first colon as it is and the text after it with surrounding white space removed; a later
// line of the same key wins, lines without a colon are skipped.
OptionValues parse_options_text(std::string_view text);

// The options panel's view of the game's options.txt. Read whole at most every two seconds,
// so edits made in the running game show up without reading the file every frame.
class OptionsCache {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::seconds refresh_after{2};

  explicit OptionsCache(std::filesystem::path options_txt) : options_txt_(std::move(options_txt)) {}

  // Reads the file when it was never read or was read more than two seconds before `now`;
  // a file that cannot be read counts as empty.
  void refresh_if_stale(Clock::time_point now);

  // The cached value of `key`; none when the file has no such line.
  std::optional<std::string_view> value(std::string_view key) const;

  // An edit the panel writes: shown at once, and the two seconds start again from `now`.
  void put(std::string key, std::string value, Clock::time_point now);

  const std::filesystem::path& file() const { return options_txt_; }

 private:
  std::filesystem::path options_txt_;
  OptionValues values_;
  std::optional<Clock::time_point> read_at_;
};

}  // namespace velka
