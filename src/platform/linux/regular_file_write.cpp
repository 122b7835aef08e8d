#include "platform/regular_file_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "platform/linux/owned_descriptor.h"

namespace velka::platform {
namespace {

constexpr const char* not_regular_text = "not a regular file";

Error open_error(int error, AtLink at_link) {
  // A pipe without a reader, or a socket, does not open to write without waiting.
  if (error == ENXIO || error == ENODEV) return Error{not_regular_text};
  if (error == ELOOP && at_link == AtLink::refuse) {
    return Error{"a symbolic link, which is not followed"};
  }
  return Error{std::error_code(error, std::generic_category()).message()};
}

Error system_error() {
  return Error{std::error_code(errno, std::generic_category()).message()};
}

}  // namespace

Result<OwnedHandle> open_regular_to_write(const std::filesystem::path& path, WriteOpening how) {
  // Without blocking: a pipe's open would wait for a reader. Truncated only once its kind
  // is known.
  int flags = O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  if (how.at_link == AtLink::refuse) flags |= O_NOFOLLOW;
  OwnedDescriptor descriptor(::open(path.c_str(), flags, 0666));
  if (!descriptor) return open_error(errno, how.at_link);
  struct stat info {};
  if (::fstat(descriptor.get(), &info) != 0) return system_error();
  if (!S_ISREG(info.st_mode)) return Error{not_regular_text};
  if (how.truncate && ::ftruncate(descriptor.get(), 0) != 0) return system_error();
  // Whoever writes it later, such as a child given it as its output, writes as usual.
  const int status_flags = ::fcntl(descriptor.get(), F_GETFL);
  if (status_flags < 0 || ::fcntl(descriptor.get(), F_SETFL, status_flags & ~O_NONBLOCK) != 0) {
    return system_error();
  }
  return OwnedHandle(descriptor.release());
}

}  // namespace velka::platform
