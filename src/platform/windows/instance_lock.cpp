#include "platform/instance_lock.h"

#include "platform/windows/wide_text.h"

namespace velka::platform {

// Share mode 0 is the lock: no other handle to the file can be opened while this one is.
// The handle is not inheritable, so no child holds it.
std::optional<InstanceLock> InstanceLock::acquire(const std::filesystem::path& file) {
  HANDLE handle = ::CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
  return InstanceLock(OwnedHandle(native_of(handle)));
}

}  // namespace velka::platform
