#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/graphics_adapters.h"
#include "platform/process_usage.h"
#include "platform/regular_file.h"
#include "platform/system_facts.h"

// Linux tells about the machine in text files under /proc, /sys and /etc. Each fact has a
// pure parser over the text of the file it comes from, so tests can feed any machine's files.
namespace velka::platform {

// The whole text of one of these files; none when it cannot be read. The largest, pci.ids
// and the mount table of a machine with thousands of mounts, hold a few megabytes.
inline std::optional<std::string> read_system_text(const std::filesystem::path& file) {
  constexpr std::uint64_t max_system_file_bytes = 64 << 20;
  return read_regular_file(file, max_system_file_bytes);
}

// The "cpu" line of /proc/stat; idle includes time waiting for input and output.
std::optional<ProcessorTimes> parse_processor_times(std::string_view proc_stat);

// "MemTotal:" and "MemAvailable:" of /proc/meminfo (kibibytes there). None without MemTotal;
// a kernel too old for MemAvailable counts free memory only.
std::optional<MemoryStatus> parse_meminfo(std::string_view meminfo);

// The first "model name" of /proc/cpuinfo, trimmed; empty when none is listed.
std::string parse_processor_brand(std::string_view cpuinfo);

// One logical processor's place: its package ("physical_package_id") and core ("core_id").
using CoreTopology = std::pair<std::string, std::string>;

// Distinct (package, core) pairs: the number of cores.
std::uint64_t count_cores(const std::vector<CoreTopology>& processors);

// Cores from the topology of every cpuN folder under `cpu_root`; 0 when none can be read.
std::uint64_t read_core_count(const std::filesystem::path& cpu_root);

// PRETTY_NAME of an os-release text, unquoted; empty when it holds none.
std::string parse_os_pretty_name(std::string_view os_release);

// The adapter's name from a pci.ids text: "vendor name device name" when both are listed,
// else the vendor name (or its id) and the device id, e.g. "NVIDIA Corporation 0x2786".
std::string pci_device_name(std::uint16_t vendor_id, std::uint16_t device_id,
                            std::string_view pci_ids);

// Every cardN under `drm_root` whose device gives a vendor and a device id, in card order.
// `pci_ids` names the devices (empty when the database is not installed). Software renderers
// such as llvmpipe have no device behind a DRM card, so they never appear.
std::vector<GraphicsAdapter> read_graphics_adapters(const std::filesystem::path& drm_root,
                                                    std::string_view pci_ids);

// Every mount path of /proc/self/mountinfo, whatever its file system, with octal escapes
// decoded.
std::vector<std::filesystem::path> parse_mount_paths(std::string_view mountinfo);

// From the texts of /proc/<pid>/stat and /proc/<pid>/statm. None for a process that has
// ended (a zombie or one being torn down) or texts of another shape.
std::optional<ProcessUsage> parse_process_usage(std::string_view stat, std::string_view statm,
                                                std::uint64_t page_size);

}  // namespace velka::platform
