#include "logs/log_tracker.h"

#include <algorithm>
#include <utility>

#include "util/unicode.h"

namespace velka {
namespace {

constexpr std::size_t max_display_characters = 400;

std::uint64_t line_count(const ServerVisit& visit) {
  return visit.end_line - visit.first_line;
}

LogSearchKey search_key(const LogTrackerState& tracker) {
  return {tracker.log_query, tracker.log_server, tracker.log_session};
}

}  // namespace

std::vector<ServerStats> aggregate_sessions(const GameLogs& logs) {
  std::vector<ServerStats> rows;
  for (const auto& visit : logs.visits) {
    auto row = std::find_if(rows.begin(), rows.end(),
                            [&](const ServerStats& stats) { return stats.server == visit.server; });
    if (row == rows.end()) row = rows.insert(rows.end(), ServerStats{visit.server, 0, 0, ""});
    ++row->sessions;
    row->lines += line_count(visit);
    row->latest = std::max(row->latest, visit.started);
  }
  std::stable_sort(rows.begin(), rows.end(),
                   [](const ServerStats& a, const ServerStats& b) { return a.latest > b.latest; });
  return rows;
}

std::vector<SessionEntry> session_entries(const GameLogs& logs,
                                          const std::optional<std::string>& server) {
  std::vector<SessionEntry> entries;
  if (!server) return entries;
  for (std::size_t index = logs.visits.size(); index > 0; --index) {
    const ServerVisit& visit = logs.visits[index - 1];
    if (visit.server == *server) entries.push_back({visit.started, index - 1, line_count(visit)});
  }
  return entries;
}

void reload_logs(LogTrackerState& tracker, const std::filesystem::path& logs_dir) {
  GameLogs logs = analyze_game_logs(logs_dir);
  if (!tracker.log_server) {
    const auto rows = aggregate_sessions(logs);
    if (!rows.empty()) tracker.log_server = rows.front().server;
  }
  tracker.log_session.reset();
  tracker.game_logs = std::move(logs);
  tracker.log_query_key.reset();
}

void open_log_tracker(LogTrackerState& tracker, const std::filesystem::path& logs_dir) {
  tracker.logs_open = true;
  reload_logs(tracker, logs_dir);
}

void close_log_tracker(LogTrackerState& tracker) {
  tracker.logs_open = false;
}

void choose_log_server(LogTrackerState& tracker, std::string server) {
  tracker.log_server = std::move(server);
  tracker.log_session.reset();
}

void refresh_log_search(LogTrackerState& tracker) {
  LogSearchKey key = search_key(tracker);
  if (tracker.log_query_key == key) return;
  tracker.log_query_key = std::move(key);
  if (!tracker.game_logs) return;
  auto result = run_log_query(*tracker.game_logs, compile_log_query(tracker.log_query),
                              {tracker.log_session, tracker.log_server});
  tracker.log_matches = std::move(result.matches);
  tracker.log_match_count = result.total;
}

bool log_search_found_nothing(const LogTrackerState& tracker) {
  return tracker.log_match_count == 0 && !trim_unicode_whitespace(tracker.log_query).empty();
}

std::string log_results_copy_text(const std::vector<LogMatch>& matches) {
  std::string text;
  for (const auto& match : matches) {
    if (&match != &matches.front()) text += '\n';
    text += match.file + ':' + std::to_string(match.line_number) + "  " + match.text;
  }
  return text;
}

std::string_view log_line_display_text(std::string_view text) {
  std::size_t end = 0;
  for (std::size_t shown = 0; shown < max_display_characters && end < text.size(); ++shown) {
    end += std::max<std::size_t>(utf8_sequence_length(static_cast<unsigned char>(text[end])), 1);
  }
  return text.substr(0, std::min(end, text.size()));
}

}  // namespace velka
