#include "platform/window_system.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "harness/gui_fixture.h"

// Last: Xlib's macros (None, Bool, Status) would break the headers above.
#include <X11/Xlib.h>

namespace velka {
namespace {

using WindowSystemErrors = test::GuiTest;

// A request to a window that another connection has just destroyed, as SDL's wake-up event
// to a closing window can be; waits for the server's answer.
void send_to_a_destroyed_window(const std::string& display_name) {
  Display* owner = XOpenDisplay(display_name.c_str());
  Display* sender = XOpenDisplay(display_name.c_str());
  if (owner == nullptr || sender == nullptr) std::exit(3);
  const Window window = XCreateSimpleWindow(owner, DefaultRootWindow(owner), 0, 0, 10, 10, 0, 0, 0);
  XDestroyWindow(owner, window);
  XSync(owner, False);
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.format = 8;
  XSendEvent(sender, window, False, NoEventMask, &event);
  XSync(sender, False);
  XCloseDisplay(sender);
  XCloseDisplay(owner);
}

TEST_F(WindowSystemErrors, ARequestToAClosedWindowIsReportedAndTheProcessGoesOn) {
  const std::string name = display().name();
  EXPECT_EXIT(
      {
        XSetErrorHandler(nullptr);  // Xlib's own handler, which ends the process
        platform::keep_window_system_errors_non_fatal();
        send_to_a_destroyed_window(name);
        std::exit(0);
      },
      testing::ExitedWithCode(0), "X error ignored: BadWindow");
}

}  // namespace
}  // namespace velka
