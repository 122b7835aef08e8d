#include "app/overlays/log_tracker_view.h"

#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "app/overlays/perf_overlay.h"
#include "harness/temp_dir.h"
#include "unit/ui/widgets_test_support.h"

namespace velka {
namespace {

namespace fs = std::filesystem;
using ui::test::HeadlessImGui;

// A window drawn in the last frame, found by its name (children by the start of theirs).
ImRect window_rect(std::string_view name) {
  for (ImGuiWindow* window : GImGui->Windows) {
    if (std::string_view(window->Name).starts_with(name) && window->Active) {
      return window->Rect();
    }
  }
  ADD_FAILURE() << "no window " << name;
  return {};
}

// The centre of a button 36 high in an overlay's bottom row, `left` from the window's content
// edge and `width` wide.
ImVec2 bottom_button(const ImRect& window, float margin, float left, float width) {
  return ImVec2(window.Min.x + margin + left + width / 2, window.Max.y - margin - 18);
}

// Holds Escape down for ImGui's own widgets.
void hold_escape(bool down) {
  ImGuiIO& io = ImGui::GetIO();
  io.KeyMap[ImGuiKey_Escape] = ImGuiKey_Escape;
  io.KeysDown[ImGuiKey_Escape] = down;
}

class LogTrackerViewTest : public ::testing::Test {
 protected:
  LogTrackerViewTest() {
    fs::create_directories(logs_dir());
    std::ofstream(logs_dir() / "latest.log")
        << "[10:00:00] [main/INFO]: menu\n"
           "[10:01:00] [main/INFO]: Connecting to old.net, 25565\n"
           "[10:02:00] [main/WARN]: Can't keep up!\n"
           "[10:03:00] [main/INFO]: Connecting to new.net, 25565\n"
           "[10:04:00] [main/ERROR]: boom\n"
           "[10:05:00] [main/INFO]: [CHAT] <Steve> hi\n";
    open_log_tracker(tracker_, logs_dir());
  }

  fs::path logs_dir() const { return home_.path() / "logs"; }

  void frame(ui::test::Pointer pointer = {}, bool reads_escape = true) {
    imgui_.frame(pointer, [&] { draw_log_tracker(ctx_, tracker_, place(), reads_escape); });
  }
  // Frames until the tracker's load and search have ended and their results are shown.
  void frames_until_idle() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    frame();
    while (log_tracker_working(tracker_)) {
      ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the tracker's jobs never ended";
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      frame();
    }
    frame();
  }
  // The first frames of a window that fits its content measure it; then it keeps its place.
  void settle() {
    frames_until_idle();
    for (int i = 0; i < 3; ++i) frame();
  }
  // A frame in which Escape is pressed, as the window's key events and ImGui both see it.
  void escape_frame(bool reads_escape) {
    ctx_.keys = {{ImGuiKey_Escape, true, false}};
    hold_escape(true);
    frame({}, reads_escape);
    ctx_.keys.clear();
    hold_escape(false);
  }
  // Hover, press and release at one place.
  void click(ImVec2 at) {
    for (const bool pressed : {false, true, false}) frame({at, pressed});
  }
  LogTrackerPlace place() {
    return {.shared = shared_, .logs_dir = logs_dir(), .folders = folders_};
  }

  test::TempDir home_;
  HeadlessImGui imgui_;
  ui::test::FakeUiContext ctx_;
  SharedState shared_;
  FolderOpener folders_{std::nullopt};
  LogTrackerState tracker_;
};

TEST_F(LogTrackerViewTest, FirstFrameListsTheNewestServersLines) {
  settle();
  EXPECT_EQ(tracker_.log_server, "new.net");
  EXPECT_EQ(tracker_.log_match_count, 3u);
  EXPECT_TRUE(tracker_.logs_open);
  const ImRect window = window_rect("##log_tracker");
  EXPECT_NEAR(window.GetWidth(), 740 + 44, 1) << "min(800 - 60, 960) wide, 22 inside each side";
  EXPECT_LE(window.GetHeight(), 600);
}

TEST_F(LogTrackerViewTest, ClickingAServerChoosesItWithAllItsSessions) {
  tracker_.log_session = 1;
  settle();
  // The rows come newest first: new.net, old.net, then the menu.
  const ImRect servers = window_rect("##log_tracker/##log_servers");
  click(ImVec2(servers.Min.x + 100, servers.Min.y + 48 + 22));
  EXPECT_EQ(tracker_.log_server, "old.net");
  EXPECT_EQ(tracker_.log_session, std::nullopt);
  frames_until_idle();
  ASSERT_EQ(tracker_.log_matches.size(), 2u) << "searched again for the new choice";
  EXPECT_EQ(tracker_.log_matches[0].text, "[10:02:00] [main/WARN]: Can't keep up!");
}

TEST_F(LogTrackerViewTest, CopyResultsPutsTheListOnTheClipboardAndSaysCopied) {
  settle();
  click(bottom_button(window_rect("##log_tracker"), 22, 110 + 8 + 110 + 8, 130));
  ASSERT_EQ(ctx_.clipboard.size(), 1u);
  EXPECT_EQ(ctx_.clipboard[0],
            "latest.log:6  [10:05:00] [main/INFO]: [CHAT] <Steve> hi\n"
            "latest.log:5  [10:04:00] [main/ERROR]: boom\n"
            "latest.log:4  [10:03:00] [main/INFO]: Connecting to new.net, 25565");
  ASSERT_TRUE(shared_.status);
  EXPECT_EQ(shared_.status->text, "copied");
  EXPECT_FALSE(shared_.status->is_error);
  EXPECT_TRUE(tracker_.logs_open);
}

TEST_F(LogTrackerViewTest, CloseKeepsQueryChoicesAndResults) {
  tracker_.log_query = "boom";
  settle();
  ASSERT_EQ(tracker_.log_match_count, 1u);
  click(bottom_button(window_rect("##log_tracker"), 22, 0, 110));
  EXPECT_FALSE(tracker_.logs_open);
  EXPECT_EQ(tracker_.log_query, "boom");
  EXPECT_EQ(tracker_.log_server, "new.net");
  EXPECT_EQ(tracker_.log_match_count, 1u);
}

TEST_F(LogTrackerViewTest, RescanReadsTheLogsAgain) {
  settle();
  std::ofstream(logs_dir() / "latest.log", std::ios::app)
      << "[10:06:00] [main/INFO]: [CHAT] <Alex> back\n";
  click(bottom_button(window_rect("##log_tracker"), 22, 110 + 8, 110));
  frames_until_idle();
  EXPECT_EQ(tracker_.log_match_count, 4u);
}

TEST_F(LogTrackerViewTest, EscapeClosesOnlyWhenTheTrackerHearsIt) {
  frames_until_idle();
  escape_frame(/*reads_escape=*/false);
  EXPECT_TRUE(tracker_.logs_open);
  escape_frame(true);
  EXPECT_FALSE(tracker_.logs_open);
}

// ImGui gives a field back the text it had when it took the focus once Escape is pressed in
// it; the tracker closes instead and keeps the query as typed.
TEST_F(LogTrackerViewTest, EscapeWhileTypingKeepsTheTypedQuery) {
  tracker_.log_query = "lag";
  settle();
  // The search field lies right of the session box in the lines column.
  const ImRect frame_rect = window_rect("##log_tracker/##log_lines_frame");
  const ImVec2 field(frame_rect.Min.x + 220 + 8 + 40, frame_rect.Min.y - 31);
  click(field);
  ImGui::GetIO().AddInputCharacter('s');
  frame();
  ASSERT_EQ(tracker_.log_query, "lags") << "the field took the typing";
  escape_frame(true);
  EXPECT_FALSE(tracker_.logs_open);
  EXPECT_EQ(tracker_.log_query, "lags");
}

TEST_F(LogTrackerViewTest, NoLogsShowAnEmptyTracker) {
  LogTrackerState empty;
  open_log_tracker(empty, home_.path() / "missing");
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  do {
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the load never ended";
    imgui_.frame({}, [&] { draw_log_tracker(ctx_, empty, place(), true); });
  } while (log_tracker_working(empty));
  EXPECT_EQ(empty.log_server, std::nullopt);
  EXPECT_EQ(empty.log_match_count, 0u);
  EXPECT_TRUE(empty.logs_open);
}

class PerfOverlayTest : public ::testing::Test {
 protected:
  bool frame(ui::test::Pointer pointer = {}, bool reads_escape = true) {
    bool closed = false;
    imgui_.frame(pointer, [&] {
      closed = draw_performance_check(ctx_, PerfReport{}, UiLanguage::en_us,
                                      home_.path() / "options.txt", reads_escape);
    });
    return closed;
  }

  test::TempDir home_;
  HeadlessImGui imgui_;
  ui::test::FakeUiContext ctx_;
};

TEST_F(PerfOverlayTest, CloseButtonCloses) {
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(frame());
  const ImRect window = window_rect("##performance_check");
  EXPECT_NEAR(window.GetWidth(), 640 + 56, 1);
  EXPECT_LT(window.GetHeight(), 500) << "the rows do not wrap letter by letter";
  const ImVec2 close = bottom_button(window, 28, 0, 110);
  std::vector<bool> closed;
  for (const bool pressed : {false, true, false}) closed.push_back(frame({close, pressed}));
  EXPECT_EQ(closed, (std::vector<bool>{false, false, true}));
}

TEST_F(PerfOverlayTest, EscapeClosesOnlyWhenNothingLiesAbove) {
  ctx_.keys = {{ImGuiKey_Escape, true, false}};
  EXPECT_FALSE(frame({}, /*reads_escape=*/false));
  EXPECT_TRUE(frame({}, true));
}

TEST_F(PerfOverlayTest, AClickOutsideThePanelDoesNotClose) {
  for (const bool pressed : {false, true, false}) EXPECT_FALSE(frame({ImVec2(5, 5), pressed}));
}

}  // namespace
}  // namespace velka
