#include "platform/window_system.h"

namespace velka::platform {

// Windows reports no window-system errors to the process, and the OpenGL driver is not
// unloaded under a leak check: nothing to do for either.
void keep_window_system_errors_non_fatal() {}

void keep_gl_driver_loaded() {}

}  // namespace velka::platform
