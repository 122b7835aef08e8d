#include "platform/windows/regular_file_write.h"

#include "platform/windows/wide_text.h"

namespace velka::platform {
namespace {

// A name surrogate (a symbolic link, a junction, a mount point); other reparse points, such
// as cloud files, are the file itself.
bool opened_a_link(HANDLE file) {
  FILE_ATTRIBUTE_TAG_INFO info{};
  return ::GetFileInformationByHandleEx(file, FileAttributeTagInfo, &info, sizeof info) &&
         (info.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
         IsReparseTagNameSurrogate(info.ReparseTag);
}

}  // namespace

// Opened without following it, a link is the handle's own file, refused once opened. (Wine
// follows a Unix symbolic link to a file whatever the flags say, and shows it as the file.)
WriteHandle create_to_write(const std::filesystem::path& path, DWORD share, AtLink at_link) {
  WriteHandle opened;
  const DWORD flags =
      FILE_ATTRIBUTE_NORMAL | (at_link == AtLink::refuse ? FILE_FLAG_OPEN_REPARSE_POINT : 0);
  opened.handle.reset(native_of(
      ::CreateFileW(path.c_str(), GENERIC_WRITE, share, nullptr, OPEN_ALWAYS, flags, nullptr)));
  if (!opened.handle) opened.error = ::GetLastError();
  return opened;
}

Status check_regular_to_write(HANDLE file, AtLink at_link) {
  // Opening a pipe's name does not wait for its other end: the kind is looked at on what
  // was opened.
  if (::GetFileType(file) != FILE_TYPE_DISK) return Error{"not a regular file"};
  if (at_link == AtLink::refuse && opened_a_link(file)) {
    return Error{"a symbolic link, which is not followed"};
  }
  return {};
}

Result<OwnedHandle> open_regular_to_write(const std::filesystem::path& path, WriteOpening how) {
  WriteHandle opened =
      create_to_write(path, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, how.at_link);
  if (!opened.handle) return Error{system_error_text(opened.error)};
  HANDLE file = handle_of(opened.handle.get());
  if (Status regular = check_regular_to_write(file, how.at_link); !regular) {
    return regular.failure();
  }
  // Emptied only once it is known to be a file.
  if (how.truncate && !::SetEndOfFile(file)) return Error{last_error_text()};
  return std::move(opened.handle);
}

}  // namespace velka::platform
