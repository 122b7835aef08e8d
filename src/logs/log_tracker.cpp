/*
 * Keeps the log tracker's state in step with three background jobs: a load that reads and groups
 * the logs, a search over them, and a release that frees replaced logs away from the frame. Each
 * frame, refresh_log_search first takes any finished load, then any finished search, and starts a
 * new search when the query, server or session differs from the key of the last one started. The
 * logs are shared through a shared_ptr, so a running search keeps its own reference. A search
 * result is taken only when both its key and its logs pointer still match the tracker's. Closing
 * cancels the jobs, and release_closed_log_tracker later hands the logs to the release job once
 * none of them runs.
 */
#include "logs/log_tracker.h"

#include <fmt/format.h>

#include <algorithm>
#include <new>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "platform/process_usage.h"
#include "util/unicode.h"

namespace velka {
namespace {

// Counted in UTF-8 sequences, not bytes, so 400 three-byte characters keep 1200 bytes.
constexpr std::size_t max_display_characters = 400;

std::uint64_t line_count(const ServerVisit& visit) {
  return visit.end_line - visit.first_line;
}

// The same three fields that refresh_log_search compares with `log_query_key`, so a change to any
// of them searches again.
LogSearchKey search_key(const LogTrackerState& tracker) {
  return {tracker.log_query, tracker.log_server, tracker.log_session};
}

// Reads and groups the logs; none when cancelled or when they do not fit in memory, so the
// tracker keeps what it shows.
std::optional<LoadedLogs> load_logs(const std::filesystem::path& logs_dir,
                                    const CancelToken& cancel) {
  try {
    // The token lets a cancelled reload stop reading early; the check after it drops whatever
    // partial logs came back.
    auto logs = std::make_shared<const GameLogs>(analyze_game_logs(logs_dir, cancel));
    if (cancel.cancelled()) return std::nullopt;
    auto servers = aggregate_sessions(*logs);
    return LoadedLogs{std::move(logs), std::move(servers)};
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

void start_load(LogTrackerState& tracker, const std::filesystem::path& logs_dir) {
  // Cleared before starting so a load that starts leaves no old message; the second callback runs
  // only when the job cannot start, and sets it again.
  tracker.load_error.reset();
  tracker.loading.start(
      [logs_dir](const CancelToken& cancel) { return load_logs(logs_dir, cancel); },
      [&tracker](std::string_view reason) -> std::optional<LoadedLogs> {
        tracker.load_error = fmt::format("cannot read the logs: {}", reason);
        return std::nullopt;
      });
}

// Lets go of `logs` on a thread of its own while the release job is free, else here. The
// allocator then hands the freed memory back to the system rather than keeping it.
void release_replaced(LogTrackerState& tracker, LoadedLogs logs) {
  // Takes a finished release's result so that busy() only reports one that still runs.
  tracker.releasing.take_result();
  // A release still runs: `logs` is then freed when this function returns, on the caller's thread.
  if (tracker.releasing.busy()) return;
  tracker.releasing.start([logs = std::move(logs)](const CancelToken&) mutable {
    // Dropping the job's reference frees the logs before the memory is handed back.
    logs = {};
    platform::return_freed_memory();
    return true;
  });
}

void take_loaded_logs(LogTrackerState& tracker) {
  auto loaded = tracker.loading.take_result();
  if (!loaded) return;
  // A rescan was asked while this load ran, so its result is dropped and a fresh load starts from
  // the newer folder.
  if (tracker.load_again_from) {
    start_load(tracker, *tracker.load_again_from);
    tracker.load_again_from.reset();
    return;
  }
  // None when the load was cancelled or ran out of memory; the shown logs stay.
  if (!*loaded) return;
  // Only the first load that finds a server chooses one; later loads keep the player's choice.
  if (!tracker.log_server && !(*loaded)->servers.empty()) {
    tracker.log_server = (*loaded)->servers.front().server;
  }
  // Session indexes point into the old visits.
  tracker.log_session.reset();
  // Swapped, not moved, so the old logs and rows end up in `*loaded` and go to the release job
  // below.
  std::swap(tracker.game_logs, (*loaded)->logs);
  std::swap(tracker.log_servers, (*loaded)->servers);
  // Forces refresh_log_search to see a changed key and search the new logs.
  tracker.log_query_key.reset();
  release_replaced(tracker, std::move(**loaded));
}

std::optional<FinishedSearch> search(LogSearchKey key, std::shared_ptr<const GameLogs> logs,
                                     const CancelToken& cancel) {
  try {
    const LogQuery query = compile_log_query(key.query);
    LogSearchResult found = run_log_query(*logs, query, {key.session, key.server}, cancel);
    // A cancelled search gives none, so a partial result is never shown.
    if (cancel.cancelled()) return std::nullopt;
    // The logs pointer travels with the result so take_search_results can tell whether these logs
    // are still the ones shown.
    return FinishedSearch{std::move(key), std::move(logs), std::move(found)};
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

// Results of the search for the key now asked, in the logs now shown; older ones are dropped.
void take_search_results(LogTrackerState& tracker) {
  auto finished = tracker.searching.take_result();
  if (!finished || !*finished) return;
  // A search for an older key, or over logs replaced since it began, is dropped and the previous
  // results stay.
  if ((*finished)->key != tracker.log_query_key || (*finished)->logs != tracker.game_logs) return;
  tracker.log_matches = std::move((*finished)->found.matches);
  // Can exceed the listed matches, which stop at `max_log_matches`.
  tracker.log_match_count = (*finished)->found.total;
}

}  // namespace

std::vector<ServerStats> aggregate_sessions(const GameLogs& logs) {
  std::vector<ServerStats> rows;
  // Row by server name; the names live in `logs`, which outlives this map.
  std::unordered_map<std::string_view, std::size_t> row_of;
  for (std::size_t index = 0; index < logs.visits.size(); ++index) {
    const ServerVisit& visit = logs.visits[index];
    // A new name gets the index `rows.size()`, which is the row pushed on the next line.
    const auto [found, added] = row_of.try_emplace(visit.server, rows.size());
    if (added) rows.push_back({visit.server, 0, 0, "", {}});
    ServerStats& row = rows[found->second];
    ++row.sessions;
    row.lines += line_count(visit);
    if (visit.started > row.latest) row.latest = visit.started;
    row.visits.push_back(index);
  }
  // Indexes were appended in ascending order; reversing lists the highest first.
  for (ServerStats& row : rows) std::ranges::reverse(row.visits);
  // Stable, so servers with the same `latest` text keep their first-seen order.
  std::stable_sort(rows.begin(), rows.end(),
                   [](const ServerStats& a, const ServerStats& b) { return a.latest > b.latest; });
  return rows;
}

void reload_logs(LogTrackerState& tracker, const std::filesystem::path& logs_dir) {
  if (tracker.loading.busy()) {
    // The cancelled load's result is dropped by take_loaded_logs, which then starts the load
    // remembered here.
    tracker.loading.cancel();
    tracker.load_again_from = logs_dir;
    return;
  }
  start_load(tracker, logs_dir);
}

void open_log_tracker(LogTrackerState& tracker, const std::filesystem::path& logs_dir) {
  tracker.logs_open = true;
  reload_logs(tracker, logs_dir);
}

void close_log_tracker(LogTrackerState& tracker) {
  tracker.logs_open = false;
  // Otherwise a pending rescan would start a load after the tracker closed.
  tracker.load_again_from.reset();
  cancel_log_tracker_jobs(tracker);
}

void release_closed_log_tracker(LogTrackerState& tracker) {
  if (tracker.logs_open) return;
  // A load or search that ended before it saw its cancel still holds logs in its result.
  if (auto loaded = tracker.loading.take_result(); loaded && *loaded) {
    release_replaced(tracker, std::move(**loaded));
  }
  // Drops a finished search's result, and with it its reference to the logs.
  tracker.searching.take_result();
  tracker.releasing.take_result();
  // Nothing is let go while any job runs; a later frame tries again.
  if (!tracker.game_logs || tracker.loading.busy() || tracker.searching.busy() ||
      tracker.releasing.busy()) {
    return;
  }
  // Leaves `game_logs` null and the rows empty until the next load.
  release_replaced(
      tracker, {std::exchange(tracker.game_logs, nullptr), std::exchange(tracker.log_servers, {})});
  // So that the first frame with new logs searches again.
  tracker.log_query_key.reset();
  tracker.search_waiting = false;
}

void choose_log_server(LogTrackerState& tracker, std::string server) {
  tracker.log_server = std::move(server);
  // A session index belongs to the previous server's visits.
  tracker.log_session.reset();
}

void refresh_log_search(LogTrackerState& tracker) {
  // Loads are taken first: a new load resets `log_query_key`, which the check below then sees as
  // changed.
  take_loaded_logs(tracker);
  take_search_results(tracker);
  LogSearchKey key = search_key(tracker);
  if (tracker.log_query_key != key) {
    tracker.log_query_key = std::move(key);
    tracker.search_waiting = true;
    // The old search's result would be dropped anyway; cancelling ends it sooner.
    tracker.searching.cancel();
  }
  // While a cancelled search still runs, `search_waiting` keeps the new key for a later frame.
  if (!tracker.search_waiting || !tracker.game_logs || tracker.searching.busy()) return;
  tracker.search_waiting = false;
  tracker.search_error.reset();
  // The job gets its own copy of the key and a reference to the logs, so it can outlive a
  // replacement of `game_logs`.
  tracker.searching.start([key = *tracker.log_query_key, logs = tracker.game_logs](
                              const CancelToken& cancel) { return search(key, logs, cancel); },
                          [&tracker](std::string_view reason) -> std::optional<FinishedSearch> {
                            tracker.search_error =
                                fmt::format("cannot search the logs: {}", reason);
                            return std::nullopt;
                          });
}

const std::optional<std::string>& log_tracker_error(const LogTrackerState& tracker) {
  // A load error is shown in preference to a search error.
  return tracker.load_error ? tracker.load_error : tracker.search_error;
}

bool log_tracker_working(const LogTrackerState& tracker) {
  // A waiting search over loaded logs counts as work, since a coming frame starts it.
  return tracker.loading.busy() || tracker.searching.busy() ||
         (tracker.search_waiting && tracker.game_logs);
}

const ServerStats* chosen_log_server(const LogTrackerState& tracker) {
  if (!tracker.log_server) return nullptr;
  const auto row = std::ranges::find(tracker.log_servers, *tracker.log_server, &ServerStats::server);
  return row == tracker.log_servers.end() ? nullptr : &*row;
}

void cancel_log_tracker_jobs(const LogTrackerState& tracker) {
  tracker.loading.cancel();
  tracker.searching.cancel();
}

bool log_tracker_jobs_ended_by(const LogTrackerState& tracker,
                               std::chrono::steady_clock::time_point deadline) {
  // All three jobs share one deadline, so the call waits until `deadline` at most.
  return tracker.loading.ended_by(deadline) && tracker.searching.ended_by(deadline) &&
         tracker.releasing.ended_by(deadline);
}

bool log_search_found_nothing(const LogTrackerState& tracker) {
  // An empty or all-white-space query finds nothing without reading as "nothing found".
  return tracker.log_match_count == 0 && !trim_unicode_whitespace(tracker.log_query).empty();
}

std::string log_results_copy_text(const std::vector<LogMatch>& matches) {
  std::string text;
  for (const auto& match : matches) {
    // A line feed goes before every match but the first, so the text has no trailing one.
    if (&match != &matches.front()) text += '\n';
    text += match.file + ':' + std::to_string(match.line_number) + "  " + match.text;
  }
  return text;
}

std::string_view log_line_display_text(std::string_view text) {
  std::size_t end = 0;
  for (std::size_t shown = 0; shown < max_display_characters && end < text.size(); ++shown) {
    // A byte given length 0 still advances by one, so the loop always ends.
    end += std::max<std::size_t>(utf8_sequence_length(static_cast<unsigned char>(text[end])), 1);
  }
  // The last sequence may claim more bytes than remain; `min` keeps the end inside the text.
  return text.substr(0, std::min(end, text.size()));
}

}  // namespace velka
