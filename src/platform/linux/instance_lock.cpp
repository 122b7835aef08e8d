#include "platform/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "platform/linux/owned_descriptor.h"

namespace velka::platform {

Result<std::optional<InstanceLock>> InstanceLock::try_acquire(const std::filesystem::path& file) {
  OwnedDescriptor descriptor(::open(file.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644));
  if (!descriptor) return Error{std::error_code(errno, std::generic_category()).message()};
  if (::flock(descriptor.get(), LOCK_EX | LOCK_NB) != 0) {
    if (errno == EWOULDBLOCK) return std::optional<InstanceLock>();
    return Error{std::error_code(errno, std::generic_category()).message()};
  }
  return std::optional<InstanceLock>(InstanceLock(OwnedHandle(descriptor.release())));
}

}  // namespace velka::platform
