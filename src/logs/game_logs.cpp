#include "logs/game_logs.h"

#include <algorithm>
#include <chrono>
#include <system_error>
#include <tuple>
#include <utility>

#include "logs/gunzip.h"
#include "platform/local_time.h"
#include "util/file_io.h"
#include "util/path_text.h"
#include "util/text_lines.h"
#include "util/unicode.h"

namespace velka {
namespace {

namespace fs = std::filesystem;
using SystemTime = std::chrono::system_clock::time_point;

constexpr std::string_view connecting_marker = "Connecting to ";
constexpr std::string_view menu_server = "-";

struct LogEntry {
  SystemTime written;
  fs::path path;
};

// The game's own logs; the launcher's capture of the game's output ("vkclient-latest.log")
// and other files in the folder are not among them.
bool is_game_log_name(std::string_view name) {
  return name == "latest.log" || name.ends_with(".log.gz") ||
         (name.ends_with(".log") && name.starts_with("20"));
}

std::optional<SystemTime> last_write(const fs::path& path) {
  std::error_code error;
  const auto written = fs::last_write_time(path, error);
  if (error) return std::nullopt;
  return std::chrono::time_point_cast<std::chrono::system_clock::duration>(
      std::chrono::file_clock::to_sys(written));
}

// The kept entries of the folder, unsorted; a file whose time cannot be read counts as
// written at the Unix epoch.
std::vector<LogEntry> log_file_entries(const fs::path& logs_dir) {
  std::vector<LogEntry> entries;
  std::error_code error;
  fs::directory_iterator listing(logs_dir, error);
  if (error) return entries;
  for (const fs::directory_iterator end; listing != end; listing.increment(error)) {
    if (error) break;
    const fs::path& path = listing->path();
    if (!is_game_log_name(path_text(path.filename()))) continue;
    entries.push_back({last_write(path).value_or(SystemTime{}), path});
  }
  return entries;
}

// The file's text: gzip content that must be valid UTF-8, or plain bytes with every
// ill-formed sequence replaced.
std::optional<std::string> decoded_text(const fs::path& path, const std::string& bytes) {
  if (path.extension() != ".gz") return lossy_utf8(bytes);
  auto text = gunzip(bytes);
  if (!text || !is_valid_utf8(*text)) return std::nullopt;
  return text;
}

// The date a name begins with (as in 2024-05-01-1.log.gz), else the local date of the file's
// last write. A cut through a character is mended rather than dropping the file.
std::string file_date(const std::string& name, const fs::path& path) {
  if (name.size() >= 10 && name[4] == '-' && name[7] == '-') return lossy_utf8(name.substr(0, 10));
  const auto written = last_write(path);
  if (!written) return {};
  return platform::local_date_text(*written).value_or("");
}

// The clock time inside the square brackets the game begins each line with.
std::string_view line_time(std::string_view line) {
  if (line.size() < 10 || line[0] != '[' || line[9] != ']') return {};
  return line.substr(1, 8);
}

// The host that a "Connecting to host, port" line names, in lower case.
std::optional<std::string> connected_host(std::string_view line) {
  const auto marker = line.find(connecting_marker);
  if (marker == std::string_view::npos) return std::nullopt;
  std::string_view rest = line.substr(marker + connecting_marker.size());
  rest = rest.substr(0, rest.find(connecting_marker));
  rest = trim_unicode_whitespace(rest.substr(0, rest.find(',')));
  if (rest.empty() || rest.find(' ') != std::string_view::npos) return std::nullopt;
  std::string host(rest);
  for (char& c : host)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return host;
}

void append_visits(const LogFile& file, std::uint64_t file_index,
                   std::vector<ServerVisit>& visits) {
  const auto started_at = [&](std::size_t line) {
    const std::string_view time = line < file.lines.size() ? line_time(file.lines[line]) : "";
    return file.date + " " + std::string(time);
  };
  ServerVisit open{std::string(menu_server), started_at(0), file_index, 0, 0};
  for (std::size_t i = 0; i < file.lines.size(); ++i) {
    auto host = connected_host(file.lines[i]);
    if (!host) continue;
    if (i > open.first_line) {
      open.end_line = i;
      visits.push_back(open);
    }
    open = {std::move(*host), started_at(i), file_index, i, 0};
  }
  if (open.first_line < file.lines.size()) {
    open.end_line = file.lines.size();
    visits.push_back(std::move(open));
  }
}

}  // namespace

GameLogs analyze_game_logs(const fs::path& logs_dir) {
  auto entries = log_file_entries(logs_dir);
  std::ranges::sort(entries, [](const LogEntry& a, const LogEntry& b) {
    return std::tie(a.written, a.path) < std::tie(b.written, b.path);
  });
  GameLogs logs;
  for (const auto& entry : entries) {
    const auto bytes = read_whole_file(entry.path);
    if (!bytes) continue;
    const auto text = decoded_text(entry.path, *bytes);
    if (!text) continue;
    LogFile file;
    file.name = path_text(entry.path.filename());
    file.date = file_date(file.name, entry.path);
    for (const auto line : split_lines(*text)) file.lines.emplace_back(line);
    append_visits(file, logs.files.size(), logs.visits);
    logs.files.push_back(std::move(file));
  }
  return logs;
}

std::optional<std::string> last_visited_server(const GameLogs& logs) {
  const auto found =
      std::ranges::find_if(logs.visits.rbegin(), logs.visits.rend(),
                           [](const auto& visit) { return visit.server != menu_server; });
  if (found == logs.visits.rend()) return std::nullopt;
  return found->server;
}

}  // namespace velka
