#include "platform/instance_lock.h"

namespace velka::platform {

std::optional<InstanceLock> InstanceLock::acquire(const std::filesystem::path& file) {
  Result<std::optional<InstanceLock>> held = try_acquire(file);
  if (!held) return std::nullopt;
  return std::move(*held);
}

}  // namespace velka::platform
