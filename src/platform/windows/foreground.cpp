#include "platform/foreground.h"

#include <windows.h>

namespace velka::platform {

void allow_to_take_foreground(ProcessId id) {
  ::AllowSetForegroundWindow(id);
}

}  // namespace velka::platform
