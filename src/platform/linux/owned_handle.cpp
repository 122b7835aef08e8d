#include "platform/owned_handle.h"

#include <unistd.h>

namespace velka::platform {

void OwnedHandle::close_native(Native native) {
  ::close(static_cast<int>(native));
}

}  // namespace velka::platform
