#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "logs/game_logs.h"
#include "logs/log_query.h"

namespace velka {

// One row of the log tracker's servers column.
struct ServerStats {
  std::string server;  // "-" stands for the main menu and singleplayer
  std::uint64_t sessions = 0;
  std::uint64_t lines = 0;
  std::string latest;  // the newest `started` text of its visits

  bool operator==(const ServerStats&) const = default;
};

// One entry of the session choice: a visit of the chosen server.
struct SessionEntry {
  std::string started;
  std::size_t visit = 0;  // index into `GameLogs::visits`
  std::uint64_t lines = 0;

  bool operator==(const SessionEntry&) const = default;
};

// What the last search was run for; a change of any part searches again.
struct LogSearchKey {
  std::string query;
  std::optional<std::string> server;
  std::optional<std::size_t> session;

  bool operator==(const LogSearchKey&) const = default;
};

// The log tracker's state between frames, kept while the tracker is closed.
struct LogTrackerState {
  bool logs_open = false;
  std::optional<GameLogs> game_logs;          // none until the tracker is first opened
  std::optional<std::string> log_server;      // none until a parse finds a server
  std::optional<std::size_t> log_session;     // none: every session of the chosen server
  std::string log_query;                      // the search field
  std::vector<LogMatch> log_matches;          // at most `max_log_matches`
  std::uint64_t log_match_count = 0;          // every matching line
  std::optional<LogSearchKey> log_query_key;  // none: search again
};

// Visits grouped by server, the most recently visited server first.
std::vector<ServerStats> aggregate_sessions(const GameLogs& logs);

// The visits of `server`, newest first; none without a server.
std::vector<SessionEntry> session_entries(const GameLogs& logs,
                                          const std::optional<std::string>& server);

// Parses the logs again; the first parse that finds a server chooses the most recent one.
void reload_logs(LogTrackerState& tracker, const std::filesystem::path& logs_dir);

// Shows the tracker with the logs parsed again; the query and the chosen server stay.
void open_log_tracker(LogTrackerState& tracker, const std::filesystem::path& logs_dir);

// Hides the tracker; everything else stays for the next time it opens.
void close_log_tracker(LogTrackerState& tracker);

// Chooses a server with all of its sessions.
void choose_log_server(LogTrackerState& tracker, std::string server);

// Runs the search when the query text, the server or the session changed since the last run.
void refresh_log_search(LogTrackerState& tracker);

// True when the count line should read "nothing found": no match for a query with content.
bool log_search_found_nothing(const LogTrackerState& tracker);

// The results as "file:line  text" lines, newest first, joined by line feeds.
std::string log_results_copy_text(const std::vector<LogMatch>& matches);

// The part of a result's text that the tracker shows: its first 400 characters.
std::string_view log_line_display_text(std::string_view text);

}  // namespace velka
