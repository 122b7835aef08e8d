#include "platform/regular_file.h"

#include <algorithm>
#include <new>

#include "platform/owned_handle.h"
#include "platform/windows/wide_text.h"

namespace velka::platform {
namespace {

constexpr DWORD read_chunk = 1 << 20;

// Reads to the end or until more than `max_bytes` came; false on a read error or when the
// file holds more.
bool read_at_most(HANDLE file, std::uint64_t max_bytes, std::string& bytes) {
  for (;;) {
    const DWORD wanted =
        static_cast<DWORD>(std::min<std::uint64_t>(read_chunk, max_bytes + 1 - bytes.size()));
    const std::size_t old_size = bytes.size();
    bytes.resize(old_size + wanted);
    DWORD got = 0;
    const bool read = ::ReadFile(file, bytes.data() + old_size, wanted, &got, nullptr);
    bytes.resize(old_size + got);
    if (!read) return false;
    if (got == 0) return true;
    if (bytes.size() > max_bytes) return false;
  }
}

}  // namespace

std::optional<std::string> read_regular_file(const std::filesystem::path& path,
                                             std::uint64_t max_bytes) {
  // Opening a pipe's name does not wait for its other end, so the kind is looked at after
  // the open, on what was opened; a folder does not open without backup semantics.
  const OwnedHandle opened(native_of(::CreateFileW(
      path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
      OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr)));
  HANDLE file = handle_of(opened.get());
  LARGE_INTEGER size{};
  if (!opened || ::GetFileType(file) != FILE_TYPE_DISK || !::GetFileSizeEx(file, &size) ||
      static_cast<std::uint64_t>(size.QuadPart) > max_bytes) {
    return std::nullopt;
  }
  try {
    std::string bytes;
    // The size known now, and one more byte to see a file that grew past the limit.
    bytes.reserve(static_cast<std::size_t>(size.QuadPart) + 1);
    if (!read_at_most(file, max_bytes, bytes)) return std::nullopt;
    return bytes;
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

}  // namespace velka::platform
