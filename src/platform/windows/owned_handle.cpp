#include "platform/owned_handle.h"

#include "platform/windows/wide_text.h"

namespace velka::platform {

void OwnedHandle::close_native(Native native) {
  ::CloseHandle(handle_of(native));
}

}  // namespace velka::platform
