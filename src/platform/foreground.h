#pragma once

#include "platform/process.h"

namespace velka::platform {

// Lets the process `id` bring its window to the front, which Windows otherwise allows only
// to the process the user last worked with; a failure is ignored. Linux window managers ask
// no such leave: nothing to do there.
void allow_to_take_foreground(ProcessId id);

}  // namespace velka::platform
