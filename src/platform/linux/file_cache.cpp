#include "platform/file_cache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/linux/owned_descriptor.h"

namespace velka::platform {

void read_into_file_cache(const std::filesystem::path& path, std::span<char> buffer) {
  // Opening without blocking, then looking at what was opened: a pipe without a writer
  // would block the open itself, and only then can a link to a device be told apart.
  const OwnedDescriptor descriptor(
      ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!descriptor) return;
  struct stat info {};
  if (::fstat(descriptor.get(), &info) != 0 || !S_ISREG(info.st_mode)) return;
  for (;;) {
    const ssize_t got = ::read(descriptor.get(), buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return;
  }
}

}  // namespace velka::platform
