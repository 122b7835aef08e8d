#include "platform/local_time.h"

#include <fmt/format.h>
#include <windows.h>

namespace velka::platform {
namespace {

// FILETIME counts 100 ns steps from 1601; the Unix epoch is 11644473600 s later.
constexpr std::int64_t unix_epoch_in_file_time = 116444736000000000;

}  // namespace

std::optional<std::string> local_date_text(std::chrono::system_clock::time_point time) {
  const auto steps =
      std::chrono::duration_cast<std::chrono::duration<std::int64_t, std::ratio<1, 10000000>>>(
          time.time_since_epoch())
          .count() +
      unix_epoch_in_file_time;
  if (steps < 0) return std::nullopt;
  const ULARGE_INTEGER value{.QuadPart = static_cast<ULONGLONG>(steps)};
  const FILETIME utc{value.LowPart, value.HighPart};
  SYSTEMTIME universal{};
  SYSTEMTIME local{};
  if (!::FileTimeToSystemTime(&utc, &universal) ||
      !::SystemTimeToTzSpecificLocalTime(nullptr, &universal, &local)) {
    return std::nullopt;
  }
  return fmt::format("{:04}-{:02}-{:02}", local.wYear, local.wMonth, local.wDay);
}

}  // namespace velka::platform
