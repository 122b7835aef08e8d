#include "platform/process_usage.h"

#include <malloc.h>
#include <unistd.h>

#include <charconv>
#include <string>
#include <system_error>
#include <vector>

#include "platform/linux/system_texts.h"
#include "util/unicode.h"

namespace velka::platform {
namespace {

std::optional<std::uint64_t> parse_count(std::string_view text) {
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Fields of /proc/<pid>/stat after the command name, counted from the state (field 3).
constexpr std::size_t state_field = 0;
constexpr std::size_t user_time_field = 11;
constexpr std::size_t system_time_field = 12;
constexpr std::size_t start_time_field = 19;

}  // namespace

std::optional<ProcessUsage> parse_process_usage(std::string_view stat, std::string_view statm,
                                                std::uint64_t page_size) {
  // The command name is in parentheses and may hold blanks and parentheses itself.
  const std::size_t name_end = stat.rfind(')');
  if (name_end == std::string_view::npos) return std::nullopt;
  const std::vector<std::string_view> fields = split_unicode_whitespace(stat.substr(name_end + 1));
  if (fields.size() <= start_time_field) return std::nullopt;
  if (fields[state_field] == "Z" || fields[state_field] == "X") return std::nullopt;
  const auto user = parse_count(fields[user_time_field]);
  const auto system = parse_count(fields[system_time_field]);
  const auto start = parse_count(fields[start_time_field]);
  const std::vector<std::string_view> pages = split_unicode_whitespace(statm);
  const auto resident = pages.size() >= 2 ? parse_count(pages[1]) : std::nullopt;
  if (!user || !system || !start || !resident) return std::nullopt;
  return ProcessUsage{*resident * page_size, *user + *system, *start};
}

std::optional<ProcessUsage> read_process_usage(std::uint32_t pid) {
  if (pid == 0) return std::nullopt;
  const std::string folder = "/proc/" + std::to_string(pid);
  const auto stat = read_system_text(folder + "/stat");
  const auto statm = read_system_text(folder + "/statm");
  if (!stat || !statm) return std::nullopt;
  const long page_size = sysconf(_SC_PAGESIZE);
  return parse_process_usage(*stat, *statm, page_size > 0 ? page_size : 4096);
}

void return_freed_memory() {
  // glibc keeps freed blocks of its heaps, above all those of other threads' arenas.
  ::malloc_trim(0);
}

}  // namespace velka::platform
