#include "platform/file_cache.h"

#include "platform/owned_handle.h"
#include "platform/windows/wide_text.h"

namespace velka::platform {

void read_into_file_cache(const std::filesystem::path& path, std::span<char> buffer) {
  // Opening a pipe's name does not wait for its other end, so the kind is looked at after
  // the open, on what was opened.
  const OwnedHandle file(native_of(::CreateFileW(
      path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
      OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr)));
  if (!file || ::GetFileType(handle_of(file.get())) != FILE_TYPE_DISK) return;
  const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(buffer.size(), 1U << 30));
  DWORD got = 0;
  while (::ReadFile(handle_of(file.get()), buffer.data(), chunk, &got, nullptr) && got > 0) {
  }
}

}  // namespace velka::platform
