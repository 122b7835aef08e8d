#include "platform/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "platform/linux/owned_descriptor.h"

namespace velka::platform {

std::optional<InstanceLock> InstanceLock::acquire(const std::filesystem::path& file) {
  OwnedDescriptor descriptor(::open(file.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644));
  if (!descriptor || ::flock(descriptor.get(), LOCK_EX | LOCK_NB) != 0) return std::nullopt;
  return InstanceLock(OwnedHandle(descriptor.release()));
}

}  // namespace velka::platform
