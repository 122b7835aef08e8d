/*
 * Reads facts about the machine: system-wide processor times, physical memory, logical processor
 * and core counts, the processor's brand string and the Windows product name. Each reader asks
 * Windows or the processor directly. The readers that can fail give none, zero or an empty string
 * instead, so callers show only what is known. The system name joins two registry strings through
 * windows_product_name, which holds the renaming rule.
 */
#include "platform/system_facts.h"

#include <cpuid.h>

#include <array>
#include <cstring>
#include <system_error>
#include <vector>

#include "platform/windows/system_texts.h"
#include "platform/windows/wide_text.h"
#include "util/unicode.h"

namespace velka::platform {
namespace {

std::uint64_t ticks_of(const FILETIME& time) {
  return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

// A string value under HKEY_LOCAL_MACHINE; none when it is missing or of another type.
std::optional<std::string> machine_string(const wchar_t* key, const wchar_t* name) {
  // The first call passes no buffer and only learns the value's size in bytes.
  DWORD size = 0;
  if (::RegGetValueW(HKEY_LOCAL_MACHINE, key, name, RRF_RT_REG_SZ, nullptr, nullptr, &size) !=
      ERROR_SUCCESS) {
    return std::nullopt;
  }
  // Bytes become wide characters with one spare, e.g. 20 bytes give 11 characters; size is then
  // set to the whole buffer, 22 bytes.
  std::wstring value(size / sizeof(wchar_t) + 1, L'\0');
  size = static_cast<DWORD>(value.size() * sizeof(wchar_t));
  if (::RegGetValueW(HKEY_LOCAL_MACHINE, key, name, RRF_RT_REG_SZ, nullptr, value.data(), &size) !=
      ERROR_SUCCESS) {
    return std::nullopt;
  }
  // Cuts at the first zero, dropping the ending zero and the spare character.
  value.resize(::wcsnlen(value.data(), value.size()));
  return to_utf8(value);
}

}  // namespace

std::optional<ProcessorTimes> read_processor_times() {
  FILETIME idle{};
  FILETIME kernel{};
  FILETIME user{};
  if (!::GetSystemTimes(&idle, &kernel, &user)) return std::nullopt;
  // Kernel time includes idle time.
  return ProcessorTimes{ticks_of(idle), ticks_of(kernel) + ticks_of(user)};
}

std::optional<MemoryStatus> read_memory_status() {
  MEMORYSTATUSEX status{};
  status.dwLength = sizeof status;
  if (!::GlobalMemoryStatusEx(&status)) return std::nullopt;
  return MemoryStatus{status.ullTotalPhys, status.ullAvailPhys};
}

std::uint64_t logical_processor_count() {
  SYSTEM_INFO info{};
  ::GetSystemInfo(&info);
  return info.dwNumberOfProcessors;
}

// The processor's own brand string, from the processor itself.
std::string read_processor_brand() {
  // Leaf 0x80000000 reports the highest extended leaf; the brand needs leaves 0x80000002 to
  // 0x80000004, so a processor without them gives an empty brand.
  unsigned int highest = __get_cpuid_max(0x80000000, nullptr);
  if (highest < 0x80000004) return {};
  std::array<unsigned int, 12> words{};
  // Each of the three leaves fills four 4-byte registers in order, 48 bytes of text in all.
  for (unsigned int leaf = 0; leaf < 3; ++leaf) {
    __get_cpuid(0x80000002 + leaf, &words[leaf * 4], &words[leaf * 4 + 1], &words[leaf * 4 + 2],
                &words[leaf * 4 + 3]);
  }
  // One byte more than the 48 copied stays zero, so the text ends even when the processor fills
  // all 48.
  char brand[sizeof words + 1] = {};
  std::memcpy(brand, words.data(), sizeof words);
  return trimmed(brand);
}

std::uint64_t read_core_count() {
  std::vector<std::byte> buffer;
  DWORD size = 0;
  // The first call, with no buffer, fails with ERROR_INSUFFICIENT_BUFFER and sets size to the
  // bytes needed; the loop grows the buffer and asks again. Any other error gives 0 cores.
  while (!::GetLogicalProcessorInformationEx(
      RelationAll, reinterpret_cast<SYSTEM_LOGICAL_PROCESSOR_INFORMATION_EX*>(buffer.data()),
      &size)) {
    if (::GetLastError() != ERROR_INSUFFICIENT_BUFFER) return 0;
    buffer.resize(size);
  }
  std::uint64_t cores = 0;
  // Records differ in length, so each is reached by adding the previous one's Size; a zero Size
  // stops the walk instead of looping forever. Only RelationProcessorCore records count.
  for (DWORD offset = 0; offset < size;) {
    const auto* record =
        reinterpret_cast<const SYSTEM_LOGICAL_PROCESSOR_INFORMATION_EX*>(buffer.data() + offset);
    if (record->Size == 0) break;
    if (record->Relationship == RelationProcessorCore) ++cores;
    offset += record->Size;
  }
  return cores;
}

std::string read_system_name() {
  constexpr const wchar_t* key = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";
  const std::optional<std::string> product = machine_string(key, L"ProductName");
  // Without a product name there is no system name; a missing build number still lets the name
  // through unchanged.
  if (!product) return {};
  const std::optional<std::string> build = machine_string(key, L"CurrentBuildNumber");
  return windows_product_name(*product,
                              build ? std::optional<std::string_view>(*build) : std::nullopt);
}

}  // namespace velka::platform
