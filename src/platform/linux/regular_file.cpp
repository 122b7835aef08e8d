#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/regular_file_system.h"

namespace velka::platform {
namespace {

UnreadFile open_failure(int error) {
  if (error == ENOENT || error == ENOTDIR) return UnreadFile::missing;
  // A socket, or a device without its driver, does not open as a file.
  if (error == ENXIO || error == ENODEV) return UnreadFile::not_regular;
  return UnreadFile::failed;
}

std::optional<UnreadFile> unread_kind_or_size(const struct stat& info, std::uint64_t max_bytes) {
  if (S_ISDIR(info.st_mode)) return UnreadFile::folder;
  if (!S_ISREG(info.st_mode)) return UnreadFile::not_regular;
  if (static_cast<std::uint64_t>(info.st_size) > max_bytes) return UnreadFile::too_large;
  return std::nullopt;
}

}  // namespace

OpenedFile open_to_read(const std::filesystem::path& path, std::uint64_t max_bytes) {
  // Opening without blocking, then looking at what was opened: a pipe without a writer
  // would block the open itself, and only then can a link to a device be told apart.
  OpenedFile opened;
  opened.handle.reset(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!opened.handle) {
    opened.unread = open_failure(errno);
    return opened;
  }
  struct stat info {};
  if (::fstat(static_cast<int>(opened.handle.get()), &info) != 0) {
    opened.unread = UnreadFile::failed;
    return opened;
  }
  opened.unread = unread_kind_or_size(info, max_bytes);
  opened.size = static_cast<std::uint64_t>(info.st_size);
  return opened;
}

std::optional<std::size_t> read_some(const OwnedHandle& file, char* into, std::size_t count) {
  for (;;) {
    const ssize_t got = ::read(static_cast<int>(file.get()), into, count);
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno != EINTR) return std::nullopt;
  }
}

}  // namespace velka::platform
