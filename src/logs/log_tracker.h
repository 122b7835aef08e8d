#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "logs/game_logs.h"
#include "logs/log_query.h"
#include "util/background_job.h"

namespace velka {

// One row of the log tracker's servers column, with the visits it counts.
struct ServerStats {
  std::string server;  // "-" stands for the main menu and singleplayer
  std::uint64_t sessions = 0;
  std::uint64_t lines = 0;
  std::string latest;               // the newest `started` text of its visits
  std::vector<std::size_t> visits;  // indexes into `GameLogs::visits`, newest first

  bool operator==(const ServerStats&) const = default;
};

// What the last search was run for; a change of any part searches again.
struct LogSearchKey {
  std::string query;
  std::optional<std::string> server;
  std::optional<std::size_t> session;

  bool operator==(const LogSearchKey&) const = default;
};

// What one load of the logs gives the tracker: the logs and their visits grouped by server.
struct LoadedLogs {
  std::shared_ptr<const GameLogs> logs;
  std::vector<ServerStats> servers;
};

// What one search found, and for which key in which logs.
struct FinishedSearch {
  LogSearchKey key;
  std::shared_ptr<const GameLogs> logs;
  LogSearchResult found;
};

// The log tracker's state between frames. Loading and searching run as background jobs;
// the window only starts them and takes their results, and shows the previous results
// meanwhile. A closed tracker keeps its choices and results but not the logs.
struct LogTrackerState {
  bool logs_open = false;
  // None until a load has ended, and again once the tracker has closed. Shared with a
  // search that may still run on it.
  std::shared_ptr<const GameLogs> game_logs;
  std::vector<ServerStats> log_servers;       // `game_logs` grouped by server, newest first
  std::optional<std::string> log_server;      // none until a load finds a server
  std::optional<std::size_t> log_session;     // none: every session of the chosen server
  std::string log_query;                      // the search field
  std::vector<LogMatch> log_matches;          // at most `max_log_matches`
  std::uint64_t log_match_count = 0;          // every matching line
  std::optional<LogSearchKey> log_query_key;  // of the last search started; none: search again

  BackgroundJob<std::optional<LoadedLogs>> loading;
  std::optional<std::filesystem::path> load_again_from;  // a rescan asked for while loading
  BackgroundJob<std::optional<FinishedSearch>> searching;
  bool search_waiting = false;  // `log_query_key` still to be searched once no search runs
  // Lets go of replaced logs: handing hundreds of megabytes back to the system takes longer
  // than a frame.
  BackgroundJob<bool> releasing;
  // Why the last load, and the last search, could not run (no thread for them); none once
  // one has started.
  std::optional<std::string> load_error;
  std::optional<std::string> search_error;
};

// Visits grouped by server, the most recently visited server first; one pass over the visits.
std::vector<ServerStats> aggregate_sessions(const GameLogs& logs);

// Reads the logs again in the background. Once they are read, the first load that finds a
// server chooses the most recent one, the session choice is reset and the next frame searches
// again. A rescan while a load runs cancels it and starts a fresh one.
void reload_logs(LogTrackerState& tracker, const std::filesystem::path& logs_dir);

// Shows the tracker and reads the logs again; the query and the chosen server stay.
void open_log_tracker(LogTrackerState& tracker, const std::filesystem::path& logs_dir);

// Hides the tracker and stops its load and search. The query, the chosen server and session
// and the results stay for the next time it opens, which reads the logs again anyway.
void close_log_tracker(LogTrackerState& tracker);

// Once per frame while the tracker is closed: once its load and search have ended, lets go
// of the logs, which can take hundreds of megabytes, and of what they were grouped into.
void release_closed_log_tracker(LogTrackerState& tracker);

// Chooses a server with all of its sessions.
void choose_log_server(LogTrackerState& tracker, std::string server);

// Once per frame: takes the logs and search results that have arrived, and starts a search
// when the query text, the server or the session changed since the last one started (a
// search still running for an older key is cancelled). Never waits.
void refresh_log_search(LogTrackerState& tracker);

// What the tracker shows in place of its count line: why the last load, else the last
// search, could not run; none when both could.
const std::optional<std::string>& log_tracker_error(const LogTrackerState& tracker);

// True while a load or a search runs.
bool log_tracker_working(const LogTrackerState& tracker);

// The chosen server's row; none when no row has its name.
const ServerStats* chosen_log_server(const LogTrackerState& tracker);

// Asks the running load and search to stop early.
void cancel_log_tracker_jobs(const LogTrackerState& tracker);
// True once no load, search or release runs, waiting until `deadline` at most.
bool log_tracker_jobs_ended_by(const LogTrackerState& tracker,
                               std::chrono::steady_clock::time_point deadline);

// True when the count line should read "nothing found": no match for a query with content.
bool log_search_found_nothing(const LogTrackerState& tracker);

// The results as "file:line  text" lines, newest first, joined by line feeds.
std::string log_results_copy_text(const std::vector<LogMatch>& matches);

// The part of a result's text that the tracker shows: its first 400 characters.
std::string_view log_line_display_text(std::string_view text);

}  // namespace velka
