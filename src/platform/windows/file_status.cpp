#include "platform/file_status.h"

#include "platform/owned_handle.h"
#include "platform/windows/wide_text.h"

namespace velka::platform {
namespace {

// A name surrogate (a symbolic link, a junction, a mount point) stands for another name, as
// a symbolic link does on Linux; other reparse points (deduplicated or cloud files) are the
// file itself. One without a tag is how wine shows a Unix symbolic link to a folder.
bool is_name_surrogate(const wchar_t* path) {
  WIN32_FIND_DATAW found{};
  HANDLE search =
      ::FindFirstFileExW(path, FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return true;  // unreadable: not taken as a file
  ::FindClose(search);
  return found.dwReserved0 == 0 || IsReparseTagNameSurrogate(found.dwReserved0);
}

std::optional<std::uint64_t> length_following_links(const wchar_t* path) {
  const OwnedHandle file(native_of(::CreateFileW(
      path, FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
      OPEN_EXISTING, 0, nullptr)));
  LARGE_INTEGER size{};
  if (!file || !::GetFileSizeEx(handle_of(file.get()), &size)) return std::nullopt;
  return static_cast<std::uint64_t>(size.QuadPart);
}

}  // namespace

std::optional<std::uint64_t> regular_file_length(const std::filesystem::path& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
  if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return std::nullopt;
  if ((data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    if (is_name_surrogate(path.c_str())) return std::nullopt;
    return length_following_links(path.c_str());
  }
  return (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

bool is_link(const std::filesystem::path& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 && is_name_surrogate(path.c_str());
}

std::optional<std::uint64_t> regular_file_length(const char* path) {
  return regular_file_length(std::filesystem::path(to_wide(path)));
}

// Windows looks every path up whole: the folder is kept as text only.
OpenFolder::OpenFolder(const std::filesystem::path& folder) : folder_(to_utf8(folder.native())) {}

std::optional<std::uint64_t> OpenFolder::regular_file_length(const char* relative) const {
  return platform::regular_file_length((folder_ + '\\' + relative).c_str());
}

}  // namespace velka::platform
