#include "platform/system_facts.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <charconv>
#include <set>
#include <system_error>

#include "platform/linux/system_texts.h"
#include "util/text_lines.h"
#include "util/unicode.h"

namespace velka::platform {
namespace {

namespace fs = std::filesystem;

// The unsigned number at the start of `text` after blanks; the rest stays in `text`.
std::optional<std::uint64_t> take_number(std::string_view& text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc()) return std::nullopt;
  text.remove_prefix(static_cast<std::size_t>(end - text.data()));
  return value;
}

// The kibibytes of a /proc/meminfo line "Key:   123 kB", in bytes.
std::optional<std::uint64_t> meminfo_bytes(std::string_view meminfo, std::string_view key) {
  for (std::string_view line : split_lines(meminfo)) {
    if (!line.starts_with(key)) continue;
    line.remove_prefix(key.size());
    if (const auto kibibytes = take_number(line)) return *kibibytes * 1024;
    return std::nullopt;
  }
  return std::nullopt;
}

std::string read_trimmed(const fs::path& path) {
  return trimmed(read_system_text(path).value_or(""));
}

}  // namespace

std::optional<ProcessorTimes> parse_processor_times(std::string_view proc_stat) {
  for (std::string_view line : split_lines(proc_stat)) {
    if (!line.starts_with("cpu ")) continue;
    line.remove_prefix(4);
    // user nice system idle iowait irq softirq steal; guest time is inside user already.
    ProcessorTimes times;
    for (int field = 0; field < 8; ++field) {
      const auto ticks = take_number(line);
      if (!ticks) return field > 3 ? std::optional(times) : std::nullopt;
      if (field == 3 || field == 4) times.idle += *ticks;
      times.total += *ticks;
    }
    return times;
  }
  return std::nullopt;
}

std::optional<ProcessorTimes> read_processor_times() {
  const auto text = read_system_text("/proc/stat");
  return text ? parse_processor_times(*text) : std::nullopt;
}

std::optional<MemoryStatus> parse_meminfo(std::string_view meminfo) {
  const auto total = meminfo_bytes(meminfo, "MemTotal:");
  if (!total) return std::nullopt;
  const auto available = meminfo_bytes(meminfo, "MemAvailable:");
  return MemoryStatus{*total, available.value_or(meminfo_bytes(meminfo, "MemFree:").value_or(0))};
}

std::optional<MemoryStatus> read_memory_status() {
  const auto text = read_system_text("/proc/meminfo");
  return text ? parse_meminfo(*text) : std::nullopt;
}

std::uint64_t logical_processor_count() {
  const long count = sysconf(_SC_NPROCESSORS_ONLN);
  return count > 0 ? static_cast<std::uint64_t>(count) : 0;
}

std::string parse_processor_brand(std::string_view cpuinfo) {
  for (std::string_view line : split_lines(cpuinfo)) {
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    if (trim_unicode_whitespace(line.substr(0, colon)) != "model name") continue;
    return trimmed(line.substr(colon + 1));
  }
  return {};
}

std::string read_processor_brand() {
  return parse_processor_brand(read_system_text("/proc/cpuinfo").value_or(""));
}

std::uint64_t count_cores(const std::vector<CoreTopology>& processors) {
  return std::set<CoreTopology>(processors.begin(), processors.end()).size();
}

std::uint64_t read_core_count(const fs::path& cpu_root) {
  std::vector<CoreTopology> processors;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(cpu_root, error)) {
    const std::string name = entry.path().filename().string();
    if (name.size() <= 3 || !name.starts_with("cpu") ||
        name.find_first_not_of("0123456789", 3) != std::string::npos) {
      continue;
    }
    const fs::path topology = entry.path() / "topology";
    std::string package = read_trimmed(topology / "physical_package_id");
    std::string core = read_trimmed(topology / "core_id");
    if (!core.empty()) processors.emplace_back(std::move(package), std::move(core));
  }
  return count_cores(processors);
}

std::uint64_t read_core_count() {
  return read_core_count("/sys/devices/system/cpu");
}

std::string parse_os_pretty_name(std::string_view os_release) {
  constexpr std::string_view key = "PRETTY_NAME=";
  for (std::string_view line : split_lines(os_release)) {
    if (!line.starts_with(key)) continue;
    std::string_view value = trim_unicode_whitespace(line.substr(key.size()));
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
      value = value.substr(1, value.size() - 2);
    }
    // Shell quoting: a backslash keeps the character after it.
    std::string name;
    for (std::size_t i = 0; i < value.size(); ++i) {
      if (value[i] == '\\' && i + 1 < value.size()) ++i;
      name += value[i];
    }
    return trimmed(name);
  }
  return {};
}

std::string read_system_name() {
  auto text = read_system_text("/etc/os-release");
  if (!text) text = read_system_text("/usr/lib/os-release");
  std::string name = parse_os_pretty_name(text.value_or(""));
  utsname system{};
  if (!name.empty() && uname(&system) == 0) name += std::string(", kernel ") + system.release;
  return name;
}

}  // namespace velka::platform
