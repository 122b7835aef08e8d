#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The machine as the performance check sees it: processors, memory and the system's name.
namespace velka::platform {

// Processor time of all processors together since boot, in the system's own units (clock
// ticks on Linux, 100 ns on Windows). `total` counts idle time too, so a share of it is a
// share of the whole machine.
struct ProcessorTimes {
  std::uint64_t idle = 0;
  std::uint64_t total = 0;
};

std::optional<ProcessorTimes> read_processor_times();

// Percent of the machine busy between two samples (0 to 100); 0 when no time passed.
float processor_load_percent(const ProcessorTimes& before, const ProcessorTimes& after);

struct MemoryStatus {
  std::uint64_t total = 0;      // bytes
  std::uint64_t available = 0;  // bytes
};

std::optional<MemoryStatus> read_memory_status();

// Logical processors online; 0 when the system does not say.
std::uint64_t logical_processor_count();

// The first processor's brand text, trimmed; empty when none is listed.
std::string read_processor_brand();

// Processor cores of the machine; 0 when the system does not say.
std::uint64_t read_core_count();

// The system's name and version for people, e.g. "Debian GNU/Linux 12 (bookworm), kernel
// 6.1.0" or "Windows 11 Pro"; empty when the system names none.
std::string read_system_name();

}  // namespace velka::platform
