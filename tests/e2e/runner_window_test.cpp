// The window runner's window: how it opens, and every way it closes.
#include <gtest/gtest.h>
#include <signal.h>

#include <array>

#include "e2e/runner_demo.h"

// Last: Xlib's macros (None, Status, Bool) would clash with the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace velka::test {
namespace {

using RunnerWindow = GuiTest;

// The frame the window manager puts around the process's window (left, right, top,
// bottom), as it announces it in _NET_FRAME_EXTENTS.
std::optional<std::array<long, 4>> frame_extents(const XDisplay& display, pid_t owner) {
  // The first window id that xdotool prints is read as a number. The property is read over a
  // separate Xlib connection, which is closed again before returning.
  const auto found = run_program({"xdotool", "search", "--pid", std::to_string(owner)},
                                 CleanEnvironment().set("DISPLAY", display.name()));
  // No window for the process yields no extents.
  if (found.status.exit_code != 0) return std::nullopt;
  const Window window = std::stoul(found.out);
  Display* connection = XOpenDisplay(display.name().c_str());
  if (connection == nullptr) return std::nullopt;
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long left_over = 0;
  unsigned char* data = nullptr;
  std::optional<std::array<long, 4>> extents;
  // Asks for at most 4 items from offset 0 without deleting the property. A missing property,
  // another type or another count leaves `extents` empty.
  if (XGetWindowProperty(connection, window, XInternAtom(connection, "_NET_FRAME_EXTENTS", False),
                         0, 4, False, XA_CARDINAL, &type, &format, &count, &left_over,
                         &data) == Success &&
      type == XA_CARDINAL && count == 4) {
    // Xlib returns items of format 32 as one long each, so the buffer is read as longs.
    const auto* values = reinterpret_cast<const long*>(data);
    extents = std::array<long, 4>{values[0], values[1], values[2], values[3]};
  }
  // The buffer is freed whether or not its contents were used.
  if (data != nullptr) XFree(data);
  XCloseDisplay(connection);
  return extents;
}

// A non-ASCII letter in the title checks that the title reaches the window system intact.
TEST_F(RunnerWindow, OpensFramedWithItsTitleAndInnerSize) {
  const std::string title = "Runner window ü";
  DemoRun demo(display(), {"--title", title, "--size", "640x360"});
  ASSERT_TRUE(display().wait_for_window(title, 20s, demo.process().pid())) << demo.story();

  const auto geometry = display().wait_for_window_size(title, 640, 360, 10s, demo.process().pid());
  ASSERT_TRUE(geometry);
  EXPECT_EQ(geometry->width, 640);
  EXPECT_EQ(geometry->height, 360);
  const auto frame = frame_extents(display(), demo.process().pid());
  ASSERT_TRUE(frame);
  // Index 2 is the top extent, the height of the title bar.
  EXPECT_GT((*frame)[2], 0) << "a title bar lies above the inner area";
}

TEST_F(RunnerWindow, OpensFullScreenWithoutFrameOverTheWholeScreen) {
  const std::string title = "Runner full screen";
  DemoRun demo(display(),
               {"--title", title, "--size", "1280x720", "--fullscreen", "--undecorated"});
  ASSERT_TRUE(display().wait_for_window(title, 20s, demo.process().pid())) << demo.story();

  // The full-screen window must cover the whole display at its origin, not the 1280x720 it was
  // given.
  const auto geometry = display().wait_for_window_size(title, XDisplay::width, XDisplay::height,
                                                       10s, demo.process().pid());
  ASSERT_TRUE(geometry);
  EXPECT_EQ(geometry->x, 0);
  EXPECT_EQ(geometry->y, 0);
  EXPECT_EQ(geometry->width, XDisplay::width);
  EXPECT_EQ(geometry->height, XDisplay::height);
}

TEST_F(RunnerWindow, AnUndecoratedWindowHasNoFrame) {
  const std::string title = "Runner borderless";
  DemoRun demo(display(), {"--title", title, "--size", "400x300", "--undecorated"});
  ASSERT_TRUE(display().wait_for_window(title, 20s, demo.process().pid())) << demo.story();
  const auto geometry = display().wait_for_window_size(title, 400, 300, 10s, demo.process().pid());
  ASSERT_TRUE(geometry);
  EXPECT_EQ(geometry->width, 400);
  EXPECT_EQ(geometry->height, 300);
  // The property must exist and hold all zeros; an absent property would return an empty optional
  // and fail the comparison too.
  EXPECT_EQ(frame_extents(display(), demo.process().pid()), (std::array<long, 4>{0, 0, 0, 0}));
}

TEST_F(RunnerWindow, APoliteCloseRunsOnExitAndEndsWithCodeZero) {
  const std::string title = "Runner polite close";
  DemoRun demo(display(), {"--title", title});
  ASSERT_TRUE(display().wait_for_window(title, 20s, demo.process().pid())) << demo.story();
  ASSERT_TRUE(display().close_window_politely(title, demo.process().pid()));

  const auto status = demo.process().wait_for_exit(10s);
  ASSERT_TRUE(status) << "the window did not close\n" << demo.story();
  EXPECT_EQ(status->exit_code, 0) << demo.story();
  // The process has already exited, so its log is complete and no waiting is needed.
  EXPECT_TRUE(demo.wait_for_log("exit", 0ms)) << demo.story();
  // With 0 ms, this checks once that no window of the process remains.
  EXPECT_FALSE(display().wait_for_window(title, 0ms, demo.process().pid()));
}

TEST_F(RunnerWindow, ATerminationSignalClosesItTheSameWay) {
  const std::string title = "Runner terminated";
  DemoRun demo(display(), {"--title", title});
  ASSERT_TRUE(display().wait_for_window(title, 20s, demo.process().pid())) << demo.story();
  // Expects the same exit code 0 and "exit" log line as the polite close.
  demo.process().terminate();

  const auto status = demo.process().wait_for_exit(10s);
  ASSERT_TRUE(status) << demo.story();
  EXPECT_EQ(status->exit_code, 0) << demo.story();
  EXPECT_TRUE(demo.wait_for_log("exit", 0ms)) << demo.story();
}

TEST_F(RunnerWindow, ACloseFromAnotherThreadWakesTheWaitingLoop) {
  // The demo asks for no repaint, so the loop sleeps until the thread's command arrives.
  DemoRun demo(display(), {"--title", "Runner closed by a thread", "--close-from-thread"});
  // No window wait comes first: the only requirement is that the process ends by itself within 20
  // s.
  const auto status = demo.process().wait_for_exit(20s);
  ASSERT_TRUE(status) << "the loop slept through the command\n" << demo.story();
  EXPECT_EQ(status->exit_code, 0) << demo.story();
  EXPECT_TRUE(demo.wait_for_log("exit", 0ms)) << demo.story();
}

// Uses no display fixture. It runs twice, once with DISPLAY unset and once with DISPLAY=":97",
// where the test starts no server.
TEST(RunnerWithoutDisplay, ReportsSdlsReasonInOneLine) {
  const TempDir root;
  const auto runtime_folder = root.path() / "runtime";
  std::filesystem::create_directory(runtime_folder);
  // Mode 0700, with nothing in the folder, so the runtime folder holds no Wayland socket.
  std::filesystem::permissions(runtime_folder, std::filesystem::perms::owner_all);
  for (const auto& display_variable :
       {std::optional<std::string>(), std::optional<std::string>(":97")}) {
    // A session without a display server: neither an X display nor a Wayland socket.
    CleanEnvironment env = CleanEnvironment::for_home(root);
    env.set("XDG_RUNTIME_DIR", runtime_folder.string());
    // Only the demo's own words on stderr, not the leak checker's summary of suppressions.
    env.set("LSAN_OPTIONS",
            std::string("print_suppressions=0:suppressions=") + VELKA_LSAN_SUPPRESSIONS);
    if (display_variable) env.set("DISPLAY", *display_variable);
    const auto result = run_program({VELKA_UI_DEMO}, env);
    EXPECT_EQ(result.status.exit_code, 1) << result;
    EXPECT_TRUE(result.err.starts_with("error could not open the window: ")) << result;
    // Longer than the prefix plus its newline, so SDL's reason is not empty.
    EXPECT_GT(result.err.size(), std::string("error could not open the window: \n").size())
        << "SDL's reason follows\n"
        << result;
    // Exactly one newline in all of stderr means a single line.
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result;
  }
}

}  // namespace
}  // namespace velka::test
