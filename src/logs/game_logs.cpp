#include "logs/game_logs.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <iterator>
#include <new>
#include <system_error>
#include <tuple>
#include <utility>

#include "logs/gunzip.h"
#include "platform/local_time.h"
#include "platform/regular_file.h"
#include "util/path_text.h"
#include "util/unicode.h"

namespace velka {
namespace {

namespace fs = std::filesystem;
using SystemTime = std::chrono::system_clock::time_point;

constexpr std::string_view connecting_marker = "Connecting to ";
constexpr std::string_view menu_server = "-";
// The longest a host name can be written (RFC 1035: 255 octets on the wire).
constexpr std::size_t max_host_characters = 253;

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

// The kept entries, oldest last write first; equal times in path order.
std::vector<LogEntry> sorted_log_file_entries(const fs::path& logs_dir) {
  auto entries = log_file_entries(logs_dir);
  std::ranges::sort(entries, [](const LogEntry& a, const LogEntry& b) {
    return std::tie(a.written, a.path) < std::tie(b.written, b.path);
  });
  return entries;
}

// The file's text: gzip content that must be valid UTF-8, or plain bytes with every
// ill-formed sequence replaced.
std::optional<std::string> decoded_text(const fs::path& path, std::string bytes) {
  if (path.extension() != ".gz") {
    if (is_valid_utf8(bytes)) return bytes;
    return lossy_utf8(bytes);
  }
  auto text = gunzip(bytes, max_game_log_bytes);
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

// C0 controls, DEL and C1 controls (U+0080 to U+009F, "\xC2\x80" to "\xC2\x9F").
bool has_control_character(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x20 || byte == 0x7F) return true;
    if (byte == 0xC2 && i + 1 < text.size() &&
        static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
      return true;
    }
  }
  return false;
}

std::size_t character_count(std::string_view text) {
  return static_cast<std::size_t>(std::ranges::count_if(
      text, [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

bool can_be_host(std::string_view text) {
  return !text.empty() && text.find(' ') == std::string_view::npos &&
         !has_control_character(text) && character_count(text) <= max_host_characters;
}

// The host that a "Connecting to host, port" line names, in lower case. A chat line names
// none, whatever it says: any player could otherwise choose the server the next start joins.
std::optional<std::string> connected_host(std::string_view line) {
  const auto marker = line.find(connecting_marker);
  if (marker == std::string_view::npos || is_chat_line(line)) return std::nullopt;
  std::string_view rest = line.substr(marker + connecting_marker.size());
  rest = rest.substr(0, rest.find(connecting_marker));
  rest = trim_unicode_whitespace(rest.substr(0, rest.find(',')));
  if (!can_be_host(rest)) return std::nullopt;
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

// One log file read, decoded, split into lines and divided into visits.
struct ReadLog {
  LogFile file;
  std::vector<ServerVisit> visits;
};

// The file at `path` as the file numbered `file_index`; none when it is left out.
std::optional<ReadLog> read_log_file(const fs::path& path, std::uint64_t file_index) {
  try {
    auto bytes = platform::read_regular_file(path, max_game_log_bytes);
    if (!bytes) return std::nullopt;
    auto text = decoded_text(path, std::move(*bytes));
    if (!text) return std::nullopt;
    ReadLog log;
    log.file.name = path_text(path.filename());
    log.file.date = file_date(log.file.name, path);
    log.file.lines = LogLines::split(std::move(*text));
    append_visits(log.file, file_index, log.visits);
    return log;
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

std::optional<std::string> last_server_of(const std::vector<ServerVisit>& visits) {
  const auto found = std::ranges::find_if(visits.rbegin(), visits.rend(), [](const auto& visit) {
    return visit.server != menu_server;
  });
  if (found == visits.rend()) return std::nullopt;
  return found->server;
}

}  // namespace

LogLines LogLines::split(std::string text) {
  LogLines lines;
  // Exactly as many starts as there can be lines, so none need to be copied to shrink them.
  lines.starts_.reserve(static_cast<std::size_t>(std::ranges::count(text, '\n')) + 1);
  // Each line is moved down over the line ends before it, so the text needs no second buffer.
  std::size_t kept = 0;
  for (std::size_t next = 0; next < text.size();) {
    const std::size_t feed = text.find('\n', next);
    std::size_t end = feed == std::string::npos ? text.size() : feed;
    if (feed != std::string::npos && end > next && text[end - 1] == '\r') --end;
    lines.starts_.push_back(static_cast<std::uint32_t>(kept));
    if (kept != next) std::memmove(text.data() + kept, text.data() + next, end - next);
    kept += end - next;
    next = feed == std::string::npos ? text.size() : feed + 1;
  }
  text.resize(kept);
  // A file of mostly line ends would otherwise hold its whole first size.
  if (text.capacity() - kept > kept / 4) text.shrink_to_fit();
  lines.text_ = std::move(text);
  return lines;
}

std::string_view LogLines::operator[](std::size_t index) const {
  const std::size_t end = index + 1 < starts_.size() ? starts_[index + 1] : text_.size();
  return std::string_view(text_).substr(starts_[index], end - starts_[index]);
}

bool is_chat_line(std::string_view line) {
  return line.find("[CHAT]") != std::string_view::npos;
}

GameLogs analyze_game_logs(const fs::path& logs_dir, const CancelToken& cancel) {
  GameLogs logs;
  for (const auto& entry : sorted_log_file_entries(logs_dir)) {
    if (cancel.cancelled()) break;
    auto log = read_log_file(entry.path, logs.files.size());
    if (!log) continue;
    const std::size_t visits_before = logs.visits.size();
    try {
      logs.visits.insert(logs.visits.end(), std::make_move_iterator(log->visits.begin()),
                         std::make_move_iterator(log->visits.end()));
      logs.files.push_back(std::move(log->file));
    } catch (const std::bad_alloc&) {
      logs.visits.resize(visits_before);
    }
  }
  return logs;
}

std::optional<std::string> last_visited_server(const fs::path& logs_dir) {
  const auto entries = sorted_log_file_entries(logs_dir);
  for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
    const auto log = read_log_file(entry->path, 0);
    if (!log) continue;
    if (auto server = last_server_of(log->visits)) return server;
  }
  return std::nullopt;
}

std::optional<std::string> last_visited_server(const GameLogs& logs) {
  return last_server_of(logs.visits);
}

}  // namespace velka
