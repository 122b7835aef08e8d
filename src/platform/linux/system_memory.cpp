#include "platform/system_memory.h"

#include <charconv>
#include <string>
#include <string_view>

#include "util/file_io.h"

namespace velka::platform {

// /proc/meminfo gives "MemTotal:" and the size in kibibytes.
std::optional<std::uint64_t> total_physical_memory() {
  const std::optional<std::string> meminfo = read_whole_file("/proc/meminfo");
  if (!meminfo) return std::nullopt;
  constexpr std::string_view key = "MemTotal:";
  const std::size_t at = meminfo->find(key);
  if (at == std::string::npos) return std::nullopt;
  const char* first = meminfo->data() + at + key.size();
  const char* last = meminfo->data() + meminfo->size();
  while (first != last && *first == ' ') ++first;
  std::uint64_t kibibytes = 0;
  const auto [end, error] = std::from_chars(first, last, kibibytes);
  if (error != std::errc() || end == first) return std::nullopt;
  return kibibytes * 1024;
}

}  // namespace velka::platform
