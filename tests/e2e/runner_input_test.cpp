// What the window runner tells the application about input and the window's state, and
// commands that reach it from other threads.
#include <gtest/gtest.h>
#include <signal.h>

#include "e2e/runner_demo.h"

namespace velka::test {
namespace {

using RunnerInput = GuiTest;

// Polls the name of the active window every 50 ms for up to 10 s. xdotool ends its output with a
// newline, so the comparison is with the title plus one "\n", and a window whose name merely
// starts with the title does not match.
bool wait_until_active(const XDisplay& display, const std::string& title) {
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  for (;;) {
    if (display.xdotool({"getactivewindow", "getwindowname"}).out == title + "\n") return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(50ms);
  }
}

// Rereads the whole log on each poll and keeps only the last line that starts with "focused ", so
// earlier reports cannot satisfy the wait. While no focus line exists, `last` stays empty and
// matches no report. It polls every 20 ms for up to 10 s.
bool wait_for_last_focus_report(const DemoRun& demo, const std::string& report) {
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  for (;;) {
    std::string last;
    for (const auto& line : demo.log_lines()) {
      if (line.starts_with("focused ")) last = line;
    }
    if (last == report) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(20ms);
  }
}

// Both keys go out in one xdotool call, so each press and release may land inside a single frame.
// The application must still see all four events, in order.
TEST_F(RunnerInput, AQuickKeyPressReachesTheApplicationWhole) {
  const std::string title = "Runner keys";
  DemoRun demo(display(), {"--title", title});
  ASSERT_TRUE(demo.wait_for_log("focused true", 20s)) << demo.story();

  // Press and release in one go, sooner than a frame apart.
  const auto sent = display().xdotool({"key", "Escape", "Return"});
  ASSERT_EQ(sent.status.exit_code, 0) << sent;
  ASSERT_TRUE(demo.wait_for_log("key Enter up", 10s)) << demo.story();
  const auto lines = demo.log_lines();
  const auto first_key = std::find(lines.begin(), lines.end(), "key Escape down");
  ASSERT_NE(first_key, lines.end()) << demo.story();
  // The four lines from the first Escape press on must be exactly each key's press and release in
  // order; any other line between them makes the comparison fail.
  const std::vector<std::string> keys(first_key, first_key + 4);
  const std::vector<std::string> expected = {"key Escape down", "key Escape up", "key Enter down",
                                             "key Enter up"};
  EXPECT_EQ(keys, expected) << demo.story();
}

TEST_F(RunnerInput, ThePointerIsInLogicalUnits) {
  const std::string title = "Runner pointer";
  // With zoom 2, the window's 640x360 pixels hold a 320x180 logical layout.
  DemoRun demo(display(), {"--title", title, "--size", "640x360", "--zoom", "2"});
  ASSERT_TRUE(demo.wait_for_log("focused true", 20s)) << demo.story();
  const auto window = display().xdotool({"search", "--pid", std::to_string(demo.process().pid())});
  ASSERT_EQ(window.status.exit_code, 0) << window;
  // Only the first window id that the search prints is used.
  const std::string id = window.out.substr(0, window.out.find('\n'));

  // Window pixel (300, 120) divided by zoom 2 is logical (150, 60), which is the click the demo
  // must log.
  const auto clicked = display().xdotool({"mousemove", "--window", id, "300", "120", "click", "1"});
  ASSERT_EQ(clicked.status.exit_code, 0) << clicked;
  EXPECT_TRUE(demo.wait_for_log("click 150 60", 10s)) << demo.story();
}

TEST_F(RunnerInput, AClickOnAButtonActsWithoutFurtherInput) {
  // The demo asks for no repaint: the click alone must bring the frames ImGui needs to
  // see both the press and the release.
  const std::string title = "Runner button";
  DemoRun demo(display(), {"--title", title, "--size", "640x360", "--zoom", "2", "--button"});
  ASSERT_TRUE(demo.wait_for_log("focused true", 20s)) << demo.story();
  const auto window = display().xdotool({"search", "--pid", std::to_string(demo.process().pid())});
  ASSERT_EQ(window.status.exit_code, 0) << window;
  const std::string id = window.out.substr(0, window.out.find('\n'));

  // Window pixel (200, 100) is logical (100, 50), where the demo's button lies.
  const auto clicked = display().xdotool({"mousemove", "--window", id, "200", "100", "click", "1"});
  ASSERT_EQ(clicked.status.exit_code, 0) << clicked;
  EXPECT_TRUE(demo.wait_for_log("button", 10s)) << demo.story();
}

TEST_F(RunnerInput, HoverFollowsThePointerWithoutAClick) {
  const std::string title = "Runner hover";
  DemoRun demo(display(), {"--title", title, "--size", "640x360", "--zoom", "2", "--button"});
  ASSERT_TRUE(demo.wait_for_log("focused true", 20s)) << demo.story();
  const auto window = display().xdotool({"search", "--pid", std::to_string(demo.process().pid())});
  ASSERT_EQ(window.status.exit_code, 0) << window;
  const std::string id = window.out.substr(0, window.out.find('\n'));

  // A click away from the button first: the pointer then only moves.
  ASSERT_EQ(
      display().xdotool({"mousemove", "--window", id, "500", "300", "click", "1"}).status.exit_code,
      0);
  // (500, 300) is logical (250, 150), away from the button. Waiting for this click first shows
  // that the demo receives pointer events before the hover checks.
  ASSERT_TRUE(demo.wait_for_log("click 250 150", 10s)) << demo.story();
  ASSERT_EQ(display().xdotool({"mousemove", "--window", id, "200", "100"}).status.exit_code, 0);
  EXPECT_TRUE(demo.wait_for_log("button hovered true", 10s)) << demo.story();
  ASSERT_EQ(display().xdotool({"mousemove", "--window", id, "500", "300"}).status.exit_code, 0);
  EXPECT_TRUE(demo.wait_for_log("button hovered false", 10s)) << demo.story();
}

TEST_F(RunnerInput, FocusAndMinimisingAreReported) {
  const std::string title = "Runner states";
  DemoRun demo(display(), {"--title", title});
  ASSERT_TRUE(demo.wait_for_log("focused true", 20s)) << demo.story();
  // The first line of the log must be the window system's focus, with no earlier report of its
  // own.
  EXPECT_EQ(demo.log_lines().front(), "focused true")
      << "no focus is reported before the window system's";

  // The anchored pattern makes the search match only a window named exactly `title`.
  const auto sent = display().xdotool({"search", "--name", "^" + title + "$", "windowminimize"});
  ASSERT_EQ(sent.status.exit_code, 0) << sent;
  EXPECT_TRUE(demo.wait_for_log("minimized true", 10s)) << demo.story();
  EXPECT_TRUE(demo.wait_for_log("focused false", 10s)) << demo.story();
}

TEST_F(RunnerInput, AWakerShowsAndFocusesAHiddenWindow) {
  const std::string title = "Runner hidden";
  DemoRun demo(display(), {"--title", title, "--hide-until-signal"});
  const pid_t pid = demo.process().pid();
  ASSERT_TRUE(demo.wait_for_log("hidden", 20s)) << demo.story();
  // The window counts as hidden only once the display no longer shows it for this process, not
  // merely once the demo logs "hidden".
  ASSERT_TRUE(display().wait_for_window_gone(title, 10s, pid)) << "the window stayed\n"
                                                               << demo.story();

  // The demo's signal thread sends show and focus through its Waker.
  ASSERT_EQ(kill(pid, SIGUSR1), 0);
  EXPECT_TRUE(display().wait_for_window(title, 10s, pid)) << demo.story();
  // The demo's own focus report is checked only after the window system has made the window
  // active.
  EXPECT_TRUE(wait_until_active(display(), title)) << demo.story();
  // Losing and regaining focus between two frames may reach the demo as no change at all.
  EXPECT_TRUE(wait_for_last_focus_report(demo, "focused true")) << demo.story();
}

}  // namespace
}  // namespace velka::test
