#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "logs/game_logs.h"
#include "util/cancel_token.h"

namespace velka {

// The kind of a log line, from its level marker; the log tracker colours lines by it.
enum class LineClass : std::uint8_t { Info = 0, Warn = 1, Error = 2, Chat = 3, Other = 4 };

// A compiled search of the game's logs. Every text is an ASCII-lower-cased copy of what the
// player typed.
struct LogQuery {
  // Each group must be satisfied: at least one of its texts occurs in the line.
  std::vector<std::vector<std::string>> groups;
  std::vector<std::string> excluded;  // a line containing any of them is dropped
  std::vector<LineClass> levels;      // when not empty, the line's class must be listed
  std::optional<std::string> from;    // chat author
  std::optional<std::string> after;   // lower bound on the line's clock time
  std::optional<std::string> before;  // upper bound on the line's clock time
  bool chat_only = false;

  bool operator==(const LogQuery&) const = default;
};

// One line that a search found.
struct LogMatch {
  std::string file;               // the `LogFile` name
  std::string text;               // the line with its colour codes removed
  std::uint64_t line_number = 0;  // 1-based
  LineClass line_class = LineClass::Other;

  bool operator==(const LogMatch&) const = default;
};

// Which visits a search covers: the one session when set, else every visit of the server
// when set, else all visits.
struct LogScope {
  std::optional<std::size_t> session;  // index into `GameLogs::visits`
  std::optional<std::string> server;
};

struct LogSearchResult {
  std::vector<LogMatch> matches;  // newest first, at most `max_log_matches`
  std::uint64_t total = 0;        // every matching line, also those not listed
};

inline constexpr std::size_t max_log_matches = 400;

// The query's tokens: white space (Unicode White_Space) separates them outside double
// quotes; the quotes themselves are dropped and an unclosed quote runs to the end.
std::vector<std::string> tokenize_log_query(std::string_view query);

// Turns the search field's text into a query. Never fails: unknown forms are plain words.
LogQuery compile_log_query(std::string_view query);

// The class of a line as stored, from its "[CHAT]", "/ERROR]", "/FATAL]", "/WARN]" or
// "/INFO]" marker.
LineClass classify_line(std::string_view line);

// The line without the game's colour codes: each "§" goes together with the character after it.
std::string strip_colour_codes(std::string_view line);

// Searches the lines in scope, newest first. Once `cancel` is cancelled it stops early with
// what it found so far.
LogSearchResult run_log_query(const GameLogs& logs, const LogQuery& query, const LogScope& scope,
                              const CancelToken& cancel = {});

}  // namespace velka
