/*
 * Parses options.txt into key/value pairs and keeps a timed cache of them for the options panel.
 * put lets the panel's own writes show at once without a reread.
 */
#include "app/settings/options/options_cache.h"

#include "install/options_file.h"
#include "util/text_lines.h"
#include "util/unicode.h"

namespace velka {

OptionValues parse_options_text(std::string_view text) {
  OptionValues values;
  for (const std::string_view line : split_lines(text)) {
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    values.insert_or_assign(std::string(line.substr(0, colon)), trimmed(line.substr(colon + 1)));
  }
  return values;
}

void OptionsCache::refresh_if_stale(Clock::time_point now) {
  // Within two seconds of the last read or put, the cached values stand; exactly two seconds still
  // counts as fresh.
  if (read_at_ && now - *read_at_ <= refresh_after) return;
  // A failed read empties the cache rather than keeping the old values.
  values_ = parse_options_text(read_options_text(options_txt_).value_or(std::string()));
  read_at_ = now;
}

std::optional<std::string_view> OptionsCache::value(std::string_view key) const {
  const auto found = values_.find(key);
  if (found == values_.end()) return std::nullopt;
  return found->second;
}

void OptionsCache::put(std::string key, std::string value, Clock::time_point now) {
  values_.insert_or_assign(std::move(key), std::move(value));
  read_at_ = now;
}

}  // namespace velka
