#include "platform/foreground.h"

namespace velka::platform {

void allow_to_take_foreground(ProcessId) {}

}  // namespace velka::platform
