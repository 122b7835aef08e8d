#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The machine as the performance check sees it: processors, memory and the system's name.
// Each fact has a pure parser over the text of the file it comes from, so tests can feed
// any machine's files, and a reader of this machine's file.
namespace velka::platform {

// Processor time of all processors together since boot, in clock ticks. `total` counts idle
// time too, so a share of it is a share of the whole machine.
struct ProcessorTimes {
  std::uint64_t idle = 0;
  std::uint64_t total = 0;
};

// The "cpu" line of /proc/stat; idle includes time waiting for input and output.
std::optional<ProcessorTimes> parse_processor_times(std::string_view proc_stat);
std::optional<ProcessorTimes> read_processor_times();

// Percent of the machine busy between two samples (0 to 100); 0 when no time passed.
float processor_load_percent(const ProcessorTimes& before, const ProcessorTimes& after);

struct MemoryStatus {
  std::uint64_t total = 0;      // bytes
  std::uint64_t available = 0;  // bytes
};

// "MemTotal:" and "MemAvailable:" of /proc/meminfo (kibibytes there). None without MemTotal;
// a kernel too old for MemAvailable counts free memory only.
std::optional<MemoryStatus> parse_meminfo(std::string_view meminfo);
std::optional<MemoryStatus> read_memory_status();

// Logical processors online; 0 when the system does not say.
std::uint64_t logical_processor_count();

// The first "model name" of /proc/cpuinfo, trimmed; empty when none is listed.
std::string parse_processor_brand(std::string_view cpuinfo);
std::string read_processor_brand();

// One logical processor's place: its package ("physical_package_id") and core ("core_id").
using CoreTopology = std::pair<std::string, std::string>;

// Distinct (package, core) pairs: the number of cores.
std::uint64_t count_cores(const std::vector<CoreTopology>& processors);

// Cores from the topology of every cpuN folder under `cpu_root`; 0 when none can be read.
std::uint64_t read_core_count(const std::filesystem::path& cpu_root = "/sys/devices/system/cpu");

// PRETTY_NAME of an os-release text, unquoted; empty when it holds none.
std::string parse_os_pretty_name(std::string_view os_release);

// "PRETTY_NAME, kernel RELEASE" for this machine; empty when os-release names no system.
std::string read_system_name();

}  // namespace velka::platform
