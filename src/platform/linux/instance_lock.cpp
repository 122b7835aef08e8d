#include "platform/instance_lock.h"

#include <sys/file.h>

#include <cerrno>
#include <system_error>

#include "platform/regular_file_write.h"

namespace velka::platform {

Result<std::optional<InstanceLock>> InstanceLock::try_acquire(const std::filesystem::path& file) {
  Result<OwnedHandle> opened = open_regular_to_write(file, {.at_link = AtLink::refuse});
  if (!opened) return Error{opened.error()};
  if (::flock(static_cast<int>(opened->get()), LOCK_EX | LOCK_NB) != 0) {
    if (errno == EWOULDBLOCK) return std::optional<InstanceLock>();
    return Error{std::error_code(errno, std::generic_category()).message()};
  }
  return std::optional<InstanceLock>(InstanceLock(std::move(*opened)));
}

}  // namespace velka::platform
