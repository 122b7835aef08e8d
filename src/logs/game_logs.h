#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "util/cancel_token.h"

namespace velka {

// The most a game log may hold: on disk, and for a ".log.gz" also once inflated. A larger
// file is skipped whole, as an unreadable one is; reading only its newest part would give
// line numbers that no longer match the file. One session's log stays far below this; a
// larger one is a log flooded by a repeating fault, or not a log at all (a link to a
// device, a gzip bomb).
inline constexpr std::uint64_t max_game_log_bytes = 64ull << 20;

// A file's lines, kept as one text without the line ends and where each line starts in it,
// so that many short lines cost four bytes each beyond their text.
class LogLines {
 public:
  LogLines() = default;

  // The lines of `text`: split at "\n", with one "\r" right before it dropped; a final line
  // end starts no further line and "" has none. The text's own buffer is reused.
  static LogLines split(std::string text);

  std::size_t size() const { return starts_.size(); }
  bool empty() const { return starts_.empty(); }
  std::string_view operator[](std::size_t index) const;

  bool operator==(const LogLines&) const = default;

 private:
  std::string text_;                  // every line, one after another
  std::vector<std::uint32_t> starts_;  // where each line begins in `text_`
};

// One of the game's own log files, read whole.
struct LogFile {
  std::string name;  // the file name, without its folder
  // "YYYY-MM-DD": from the name when it starts with a date, else the local date of the
  // file's last write; empty when neither is known.
  std::string date;
  LogLines lines;  // without their line endings

  bool operator==(const LogFile&) const = default;
};

// A stretch of one file's lines: from a "Connecting to " line up to the next one or the end
// of the file, or the stretch before the file's first connection.
struct ServerVisit {
  std::string server;      // the host in lower case, or "-" for the stretch before any connection
  std::string started;     // the file's date, one blank, and the first line's clock time
  std::uint64_t file = 0;  // index into `GameLogs::files`
  std::uint64_t first_line = 0;  // index of the first line
  std::uint64_t end_line = 0;    // index one past the last line

  bool operator==(const ServerVisit&) const = default;
};

struct GameLogs {
  std::vector<LogFile> files;       // oldest last write first
  std::vector<ServerVisit> visits;  // grouped by file in the order of `files`, then line order
};

// True for a line of chat: the game marks what players and servers say with "[CHAT]".
bool is_chat_line(std::string_view line);

// Reads every game log in `logs_dir` ("latest.log", names ending ".log.gz", names ending
// ".log" that begin "20"), oldest first, and divides each into server visits. Never fails:
// whatever cannot be listed, read or decoded is left out, and so is every regular file over
// `max_game_log_bytes`, anything that is not a regular file, and a file that does not fit in
// memory. Once `cancel` is cancelled, no further file is read.
GameLogs analyze_game_logs(const std::filesystem::path& logs_dir, const CancelToken& cancel = {});

// The server of the most recent visit that named one.
std::optional<std::string> last_visited_server(const GameLogs& logs);

// The same for the logs in `logs_dir`, reading them newest first only until a file names a
// server.
std::optional<std::string> last_visited_server(const std::filesystem::path& logs_dir);

}  // namespace velka
