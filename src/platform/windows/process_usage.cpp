/*
 * Reads one running process's working set, total processor time and start time through a Windows
 * process handle, and asks the C runtime heap to give freed memory back. read_process_usage opens
 * the process, checks it still runs, then reads memory counters and times; a failure at any step
 * gives none.
 */
#include "platform/process_usage.h"

#include <windows.h>
// windows.h first: psapi.h builds on its types.
#include <malloc.h>
#include <psapi.h>

#include "platform/owned_handle.h"
#include "platform/windows/wide_text.h"

namespace velka::platform {
namespace {

// Joins the two 32-bit halves into one count of 100-nanosecond units, e.g. high 1 and low 5 give
// 4294967301.
std::uint64_t ticks_of(const FILETIME& time) {
  return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

OwnedHandle open_for_reading(DWORD pid) {
  HANDLE process = ::OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, pid);
  // When the fuller rights are refused, the limited query right is tried; a second failure leaves
  // a null handle, which native_of turns into OwnedHandle's none.
  if (process == nullptr) process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
  return OwnedHandle(native_of(process));
}

}  // namespace

std::optional<ProcessUsage> read_process_usage(std::uint32_t pid) {
  if (pid == 0) return std::nullopt;
  const OwnedHandle process = open_for_reading(pid);
  if (!process) return std::nullopt;
  HANDLE handle = handle_of(process.get());
  DWORD exit_code = 0;
  // A process that has exited but still opens reports an exit code other than STILL_ACTIVE and
  // gives none.
  if (!::GetExitCodeProcess(handle, &exit_code) || exit_code != STILL_ACTIVE) return std::nullopt;
  PROCESS_MEMORY_COUNTERS memory{};
  FILETIME created{};
  FILETIME exited{};
  FILETIME kernel{};
  FILETIME user{};
  if (!::GetProcessMemoryInfo(handle, &memory, sizeof memory) ||
      !::GetProcessTimes(handle, &created, &exited, &kernel, &user)) {
    return std::nullopt;
  }
  return ProcessUsage{memory.WorkingSetSize, ticks_of(kernel) + ticks_of(user), ticks_of(created)};
}

void return_freed_memory() {
  ::_heapmin();
}

}  // namespace velka::platform
