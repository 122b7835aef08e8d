#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace velka {

// One of the game's own log files, read whole.
struct LogFile {
  std::string name;  // the file name, without its folder
  // "YYYY-MM-DD": from the name when it starts with a date, else the local date of the
  // file's last write; empty when neither is known.
  std::string date;
  std::vector<std::string> lines;  // without their line endings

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

// Reads every game log in `logs_dir` ("latest.log", names ending ".log.gz", names ending
// ".log" that begin "20"), oldest first, and divides each into server visits. Never fails:
// whatever cannot be listed, read or decoded is left out.
GameLogs analyze_game_logs(const std::filesystem::path& logs_dir);

// The server of the most recent visit that named one.
std::optional<std::string> last_visited_server(const GameLogs& logs);

}  // namespace velka
