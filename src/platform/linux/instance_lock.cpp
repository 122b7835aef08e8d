#include "platform/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

namespace velka::platform {

std::optional<InstanceLock> InstanceLock::acquire(const std::filesystem::path& file) {
  Result<std::optional<InstanceLock>> held = try_acquire(file);
  if (!held) return std::nullopt;
  return std::move(*held);
}

Result<std::optional<InstanceLock>> InstanceLock::try_acquire(const std::filesystem::path& file) {
  const int descriptor = ::open(file.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
  if (descriptor < 0) return Error{std::error_code(errno, std::generic_category()).message()};
  if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    ::close(descriptor);
    if (error == EWOULDBLOCK) return std::optional<InstanceLock>();
    return Error{std::error_code(error, std::generic_category()).message()};
  }
  return std::optional<InstanceLock>(InstanceLock(descriptor));
}

InstanceLock::InstanceLock(InstanceLock&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)) {}

InstanceLock& InstanceLock::operator=(InstanceLock&& other) noexcept {
  if (this != &other) {
    if (descriptor_ >= 0) ::close(descriptor_);
    descriptor_ = std::exchange(other.descriptor_, -1);
  }
  return *this;
}

InstanceLock::~InstanceLock() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

}  // namespace velka::platform
