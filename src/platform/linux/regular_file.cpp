#include "platform/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <new>

#include "platform/linux/owned_descriptor.h"

namespace velka::platform {
namespace {

constexpr std::size_t read_chunk = 1 << 20;

// Reads to the end or until more than `max_bytes` came; false on a read error or when the
// file holds more.
bool read_at_most(int descriptor, std::uint64_t max_bytes, std::string& bytes) {
  for (;;) {
    const std::size_t wanted = std::min<std::uint64_t>(read_chunk, max_bytes + 1 - bytes.size());
    const std::size_t old_size = bytes.size();
    bytes.resize(old_size + wanted);
    const ssize_t got = ::read(descriptor, bytes.data() + old_size, wanted);
    bytes.resize(old_size + std::max<ssize_t>(got, 0));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) return true;
    if (bytes.size() > max_bytes) return false;
  }
}

}  // namespace

std::optional<std::string> read_regular_file(const std::filesystem::path& path,
                                             std::uint64_t max_bytes) {
  // Opening without blocking, then looking at what was opened: a pipe without a writer
  // would block the open itself, and only then can a link to a device be told apart.
  const OwnedDescriptor descriptor(
      ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!descriptor) return std::nullopt;
  struct stat info {};
  if (::fstat(descriptor.get(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  if (static_cast<std::uint64_t>(info.st_size) > max_bytes) return std::nullopt;
  try {
    std::string bytes;
    // The size known now, and one more byte to see a file that grew past the limit.
    bytes.reserve(static_cast<std::size_t>(info.st_size) + 1);
    if (!read_at_most(descriptor.get(), max_bytes, bytes)) return std::nullopt;
    return bytes;
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

}  // namespace velka::platform
