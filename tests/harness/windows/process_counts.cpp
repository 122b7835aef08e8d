/*
 * Reads this process's own I/O and memory counters for tests. bytes_read_by_process gives the
 * total bytes read so far. read_counts_unavailable_reason checks once whether reading a file
 * raises that total. MemoryRise takes the working set when it is built and reports how far the
 * peak has since climbed above it.
 */
#include "harness/process_counts.h"

#include <windows.h>
// windows.h first: psapi.h builds on its types.
#include <psapi.h>

#include <fstream>
#include <iterator>

#include "harness/temp_dir.h"

namespace velka::test {
namespace {

PROCESS_MEMORY_COUNTERS memory_counters() {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  ::GetProcessMemoryInfo(::GetCurrentProcess(), &counters, sizeof counters);
  return counters;
}

}  // namespace

std::uint64_t bytes_read_by_process() {
  IO_COUNTERS counters{};
  // 0 on failure, which leaves the probe's rise at 0 and so reports the counts as unavailable.
  if (!::GetProcessIoCounters(::GetCurrentProcess(), &counters)) return 0;
  return counters.ReadTransferCount;
}

const std::optional<std::string>& read_counts_unavailable_reason() {
  static const std::optional<std::string> reason = []() -> std::optional<std::string> {
    constexpr std::size_t size = 64 * 1024;
    const TempDir probe;
    const std::filesystem::path file = probe.path() / "counted";
    std::ofstream(file, std::ios::binary) << std::string(size, 'x');
    const std::uint64_t before = bytes_read_by_process();
    std::ifstream in(file, std::ios::binary);
    const std::string read{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Other reads in the process may add to the total too, so only a rise of at least the file's
    // 64 KiB is asked for.
    if (read.size() == size && bytes_read_by_process() - before >= size) return std::nullopt;
    return std::string(
        "the system does not count the bytes this process reads "
        "(GetProcessIoCounters gave no more after reading a file)");
  }();
  return reason;
}

MemoryRise::MemoryRise() : start_(memory_counters().WorkingSetSize) {}

std::uint64_t MemoryRise::bytes() const {
  // The peak is at least the working set seen at start, so the difference never goes below zero.
  return memory_counters().PeakWorkingSetSize - start_;
}

}  // namespace velka::test
