#include "platform/instance_lock.h"

#include "platform/windows/regular_file_write.h"
#include "platform/windows/wide_text.h"

namespace velka::platform {

// Share mode 0 is the lock: no other handle to the file can be opened while this one is, and
// another holder shows as a sharing violation. The handle is not inheritable, so no child
// holds it.
Result<std::optional<InstanceLock>> InstanceLock::try_acquire(const std::filesystem::path& file) {
  WriteHandle opened = create_to_write(file, 0, AtLink::refuse);
  if (!opened.handle) {
    if (opened.error == ERROR_SHARING_VIOLATION) return std::optional<InstanceLock>();
    return Error{system_error_text(opened.error)};
  }
  if (Status regular = check_regular_to_write(handle_of(opened.handle.get()), AtLink::refuse);
      !regular) {
    return regular.failure();
  }
  return std::optional<InstanceLock>(InstanceLock(std::move(opened.handle)));
}

}  // namespace velka::platform
