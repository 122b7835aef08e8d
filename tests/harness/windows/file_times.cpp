/*
 * Sets a file's or folder's last write time on Windows. The std::filesystem time becomes a
 * FILETIME tick count, and the path is opened with write-attributes access only. SetFileTime then
 * changes the write time and leaves the creation and access times as they were. Any failure throws
 * filesystem_error carrying the system's message and code.
 */
#include "harness/file_times.h"

#include <windows.h>

#include <chrono>
#include <system_error>

#include "platform/owned_handle.h"
#include "platform/windows/wide_text.h"

namespace velka::test {
namespace {

namespace fs = std::filesystem;

// FILETIME counts tenths of microseconds since 1601; the system clock counts from 1970.
FILETIME file_time_of(fs::file_time_type time) {
  using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;
  constexpr std::int64_t ticks_from_1601_to_1970 = 116'444'736'000'000'000;
  const auto since_1970 = std::chrono::file_clock::to_sys(time).time_since_epoch();
  // floor rounds toward earlier times, so a time just before 1970 with a part below 100 ns lands
  // on the earlier tick, not the later one.
  const auto ticks = std::chrono::floor<Ticks>(since_1970).count() + ticks_from_1601_to_1970;
  const auto value = static_cast<std::uint64_t>(ticks);
  return {.dwLowDateTime = static_cast<DWORD>(value),
          .dwHighDateTime = static_cast<DWORD>(value >> 32)};
}

[[noreturn]] void fail(const fs::path& path) {
  // The error code is taken before anything else runs, so the message and the error_code describe
  // the same failure.
  const auto code = static_cast<int>(::GetLastError());
  throw fs::filesystem_error(
      "set the time: " + platform::system_error_text(static_cast<DWORD>(code)), path,
      std::error_code(code, std::system_category()));
}

}  // namespace

// A folder opens only with the backup flag.
void set_last_write_time(const fs::path& path, fs::file_time_type time) {
  // All three sharing modes are allowed, so a path another handle holds open can still be opened
  // here.
  const platform::OwnedHandle file(platform::native_of(::CreateFileW(
      path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr)));
  if (!file) fail(path);
  const FILETIME written = file_time_of(time);
  if (!::SetFileTime(platform::handle_of(file.get()), nullptr, nullptr, &written)) fail(path);
}

}  // namespace velka::test
