#include "platform/instance_lock.h"

#include "platform/windows/wide_text.h"

namespace velka::platform {

// Share mode 0 is the lock: no other handle to the file can be opened while this one is, and
// another holder shows as a sharing violation. The handle is not inheritable, so no child
// holds it.
Result<std::optional<InstanceLock>> InstanceLock::try_acquire(const std::filesystem::path& file) {
  OwnedHandle handle(native_of(::CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                                             FILE_ATTRIBUTE_NORMAL, nullptr)));
  if (!handle) {
    const DWORD error = ::GetLastError();
    if (error == ERROR_SHARING_VIOLATION) return std::optional<InstanceLock>();
    return Error{system_error_text(error)};
  }
  return std::optional<InstanceLock>(InstanceLock(std::move(handle)));
}

}  // namespace velka::platform
