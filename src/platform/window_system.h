#pragma once

namespace velka::platform {

// Errors the X server reports to this process become one line on standard error instead of
// ending it, as Xlib's default handler does. A window that is closing can still be the
// target of a request from another thread: SDL wakes its waiting event loop by sending an
// event to the window whenever a thread posts one, and its own audio threads post some.
// Call before the window toolkit starts, which passes the errors it does not handle itself
// on to the handler it found.
void keep_window_system_errors_non_fatal();

// Sanitizer builds only (elsewhere nothing): keeps the loaded OpenGL driver mapped until the
// process exits, so the leak check at exit can name the driver's allocations.
void keep_gl_driver_loaded();

}  // namespace velka::platform
