#include "platform/regular_file_system.h"
#include "platform/windows/wide_text.h"

namespace velka::platform {
namespace {

UnreadFile open_failure(const std::filesystem::path& path, DWORD error) {
  if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return UnreadFile::missing;
  if (error == ERROR_PIPE_BUSY) return UnreadFile::not_regular;
  // A folder does not open without backup semantics.
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return UnreadFile::folder;
  }
  return UnreadFile::failed;
}

}  // namespace

OpenedFile open_to_read(const std::filesystem::path& path, std::uint64_t max_bytes) {
  // Opening a pipe's name does not wait for its other end, so the kind is looked at after
  // the open, on what was opened: a file on a disk, not a pipe, a console or a device.
  OpenedFile opened;
  opened.handle.reset(native_of(::CreateFileW(
      path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
      OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr)));
  if (!opened.handle) {
    opened.unread = open_failure(path, ::GetLastError());
    return opened;
  }
  HANDLE file = handle_of(opened.handle.get());
  LARGE_INTEGER size{};
  if (::GetFileType(file) != FILE_TYPE_DISK) {
    opened.unread = UnreadFile::not_regular;
  } else if (!::GetFileSizeEx(file, &size)) {
    opened.unread = UnreadFile::failed;
  } else if (static_cast<std::uint64_t>(size.QuadPart) > max_bytes) {
    opened.unread = UnreadFile::too_large;
  }
  opened.size = static_cast<std::uint64_t>(size.QuadPart);
  return opened;
}

std::optional<std::size_t> read_some(const OwnedHandle& file, char* into, std::size_t count) {
  DWORD got = 0;
  if (!::ReadFile(handle_of(file.get()), into, static_cast<DWORD>(count), &got, nullptr)) {
    return std::nullopt;
  }
  return got;
}

}  // namespace velka::platform
