#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <thread>

#include "harness/gui_fixture.h"
#include "harness/launcher_probes.h"
#include "harness/run_process.h"
#include "harness/temp_dir.h"

namespace velka::test {
namespace {

using namespace std::chrono_literals;

const Rgb outline{38, 72, 140};
const Rgb muted_text{110, 135, 175};
const Rgb accent{47, 123, 255};

int px(double logical, double zoom) {
  return static_cast<int>(std::lround(logical * zoom));
}

// An overlay's frame, found on screen: its outline's left, top, right and bottom in pixels.
struct Frame {
  int left, top, right, bottom;
};

// At a zoom other than 1 the 1-unit outline is blended over two pixels.
bool outline_at(const RgbaImage& screen, int x, int y) {
  return colors_near(pixel_at(screen, x, y), outline, 32);
}

// The frame of a centred overlay `outer_width` logical units wide (content and margins), when
// its outline crosses the screen's middle row where it should. Its top and bottom are where
// the outline crosses the column just inside its left edge.
std::optional<Frame> centred_frame(const RgbaImage& screen, double outer_width, double zoom) {
  const int expected_left =
      static_cast<int>(std::lround((XDisplay::width - outer_width * zoom) / 2));
  const int middle = XDisplay::height / 2;
  for (int left = expected_left - 4; left <= expected_left + 4; ++left) {
    if (!outline_at(screen, left, middle)) continue;
    // Scan a column a little inside the edge: the outline is the first pixel of its colour
    // above and below the middle row, as long as no content of that colour lies there.
    const int column = left + 2;
    int top = middle;
    while (top > 0 && !outline_at(screen, column, top)) --top;
    int bottom = middle;
    while (bottom < XDisplay::height - 1 && !outline_at(screen, column, bottom)) ++bottom;
    const int right = XDisplay::width - 1 - left;
    return Frame{left, top, right, bottom};
  }
  return std::nullopt;
}

constexpr double tracker_outer_width = 960 + 2 * 22;
constexpr double perf_outer_width = 640 + 2 * 28;

// The screen shows some text of about this colour in the band between two rows.
bool text_in_band(const RgbaImage& screen, int left, int right, int top, int bottom, Rgb colour,
                  int at_least = 20) {
  int count = 0;
  for (int y = std::max(top, 0); y < bottom; ++y) {
    for (int x = left; x < right; ++x) {
      if (colors_near(pixel_at(screen, x, y), colour, 30)) ++count;
    }
  }
  return count >= at_least;
}

// The SETTINGS screen's Performance and Logs buttons, side by side below the options.
struct SideButtons {
  std::pair<int, int> performance;
  std::pair<int, int> logs;
};

// The content column's left edge: 6 % of the logical width, at least 28.
int settings_column_left(double zoom) {
  const double logical_width = XDisplay::width / zoom;
  return px(std::max(0.06 * logical_width, 28.0), zoom);
}

// With the content column scrolled to its end, the button row is the lowest outline at the
// column's left edge below the header; Performance starts there and Logs after the gap that follows
// it.
std::optional<SideButtons> find_side_buttons(const RgbaImage& screen, double zoom) {
  const int left = settings_column_left(zoom);
  const int column = left + px(3, zoom);
  const int header = px(90, zoom);
  int bottom = XDisplay::height - 1;
  while (bottom > header && !outline_at(screen, column, bottom)) --bottom;
  if (bottom <= header) return std::nullopt;
  const int row = bottom - px(20, zoom);
  // Past the Performance button's left outline and its inside, to its right outline.
  int x = left + px(6, zoom);
  while (x < XDisplay::width / 2 && !outline_at(screen, x, row)) ++x;
  const int performance_right = x;
  x += px(4, zoom);
  while (x < XDisplay::width / 2 && !outline_at(screen, x, row)) ++x;
  if (x >= XDisplay::width / 2) return std::nullopt;
  return SideButtons{{(left + performance_right) / 2, row}, {x + px(20, zoom), row}};
}

class OverlaysWindow : public GuiTest {
 protected:
  CleanEnvironment environment() {
    auto env = CleanEnvironment::for_home(home_);
    env.set("LANG", "en_US.UTF-8").set("SDL_AUDIODRIVER", "dummy");
    return display().apply_to(env);
  }
  std::filesystem::path data_folder() { return home_.path() / "data"; }
  void write_settings(const std::string& language, double zoom) {
    std::filesystem::create_directories(data_folder());
    std::ofstream(data_folder() / "vkclient.json")
        << "{\"ui_scale\": " << zoom << ", \"language\": \"" << language << "\"}";
  }
  // Two servers' worth of game log, with a chat line in Cyrillic.
  void write_game_logs() {
    std::filesystem::create_directories(data_folder() / "logs");
    std::ofstream(data_folder() / "logs" / "latest.log")
        << "[10:00:00] [main/INFO]: Loading Minecraft 26.2 with Fabric Loader 0.19.5\n"
           "[10:01:00] [main/INFO]: Connecting to play.example.net, 25565\n"
           "[10:02:00] [Server thread/WARN]: Can't keep up! Is the server overloaded?\n"
           "[10:03:00] [main/INFO]: [CHAT] <Steve> привіт, hello\n"
           "[10:04:00] [main/INFO]: Connecting to mc.example.org, 25565\n"
           "[10:05:00] [main/ERROR]: Exception in thread boom\n"
           "[10:06:00] [main/INFO]: [CHAT] <Alex> gg\n";
  }
  std::string tool_output(const std::vector<std::string>& command) {
    const auto result = run_program(command, CleanEnvironment().set("DISPLAY", display().name()));
    EXPECT_EQ(result.status.exit_code, 0) << result;
    return result.out;
  }
  void xdotool(const std::vector<std::string>& arguments) {
    std::vector<std::string> command = {"xdotool"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    tool_output(command);
  }
  void click_at(int x, int y) {
    xdotool({"mousemove", std::to_string(x), std::to_string(y), "click", "1"});
  }
  // Clicks until the screen shows what `wanted` looks for: a click that arrives together
  // with the pointer's move in one slow frame can be lost. Each click is given twice as
  // long as the one before, so that on a busy machine a click that was only slow to show
  // is not taken back by the next one (the gear and SETTINGS' close cross share a place).
  XDisplay::ScreenWait click_until(int x, int y,
                                   const std::function<bool(const RgbaImage&)>& wanted) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    XDisplay::ScreenWait seen;
    std::chrono::milliseconds wait = 10s;
    while (!seen.matched && std::chrono::steady_clock::now() < deadline) {
      click_at(x, y);
      seen = display().wait_for_screen(wanted, wait);
      wait *= 2;
    }
    return seen;
  }
  void key(const std::string& name) { xdotool({"key", name}); }
  // Away from every button, so none is drawn hovered.
  void pointer_aside() { xdotool({"mousemove", "0", std::to_string(XDisplay::height - 1)}); }

  std::unique_ptr<RunningProcess> start_launcher(const std::string& language, double zoom) {
    write_settings(language, zoom);
    pointer_aside();
    auto launcher = std::make_unique<RunningProcess>(
        std::vector<std::string>{velka_executable().string()}, environment());
    EXPECT_TRUE(display().wait_for_window(launcher_window_title, patience, launcher->pid()))
        << launcher->stderr_text();
    return launcher;
  }

  // The gear opens the SETTINGS screen; its content is scrolled to the end, where the
  // Performance and Logs buttons are.
  SideButtons open_settings(double zoom) {
    const auto home = display().wait_for_screen(
        [&](const RgbaImage& screen) { return shows_launch_button(screen, zoom); }, patience);
    EXPECT_TRUE(home.matched) << "no home screen";
    const auto settings =
        click_until(XDisplay::width - px(46, zoom), px(46, zoom),
                    [&](const RgbaImage& screen) { return !shows_launch_button(screen, zoom); });
    EXPECT_TRUE(settings.matched) << "the gear did not open SETTINGS";
    // A slow frame can drop some of the wheel's clicks: scroll again until the buttons show.
    const auto deadline = std::chrono::steady_clock::now() + patience;
    std::optional<SideButtons> buttons;
    XDisplay::ScreenWait scrolled;
    while (!scrolled.matched && std::chrono::steady_clock::now() < deadline) {
      xdotool({"mousemove", std::to_string(settings_column_left(zoom) + px(300, zoom)),
               std::to_string(XDisplay::height / 2), "click", "--repeat", "80", "--delay", "5",
               "5"});
      pointer_aside();
      scrolled = display().wait_for_screen(
          [&](const RgbaImage& screen) {
            const auto found = find_side_buttons(screen, zoom);
            const bool settled = found && buttons && found->logs == buttons->logs;
            buttons = found;
            return settled;
          },
          20s);
    }
    if (!scrolled.matched) save_png(scrolled.screen, screenshot_path("settings-scrolled-failed"));
    EXPECT_TRUE(scrolled.matched) << "no Performance and Logs buttons";
    return buttons.value_or(SideButtons{});
  }

  // Clicks one of the SETTINGS screen's buttons until its overlay shows.
  std::optional<Frame> open_overlay(std::pair<int, int> button, double outer_width, double zoom) {
    std::optional<Frame> frame;
    const auto shown = click_until(button.first, button.second, [&](const RgbaImage& screen) {
      frame = centred_frame(screen, outer_width, zoom);
      return frame.has_value();
    });
    if (!frame) save_png(shown.screen, screenshot_path("overlay-missing"));
    return frame;
  }
  // Escape closes the overlay in front and leaves the SETTINGS screen.
  void close_overlay_with_escape(double outer_width, double zoom, const std::string& name) {
    key("Escape");
    const auto closed = display().wait_for_screen(
        [&](const RgbaImage& screen) { return !centred_frame(screen, outer_width, zoom); },
        patience);
    EXPECT_TRUE(closed.matched) << name << ": Escape did not close the overlay";
    EXPECT_FALSE(shows_launch_button(closed.screen, zoom))
        << name << ": Escape closed the SETTINGS screen too";
  }
  void quit(RunningProcess& launcher) {
    ASSERT_TRUE(display().close_window_politely(launcher_window_title, launcher.pid()));
    const auto status = launcher.wait_for_exit(patience);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(status->exit_code, 0) << launcher.stderr_text();
  }

  // The log tracker opened with `button`, once it shows the logs it reads in the background:
  // its frame, and the screen on which the chosen server's row is filled in the accent colour.
  struct ShownTracker {
    Frame frame;
    RgbaImage screen;
  };
  std::optional<ShownTracker> open_log_tracker(std::pair<int, int> button, double zoom) {
    if (!open_overlay(button, tracker_outer_width, zoom)) return std::nullopt;
    pointer_aside();
    std::optional<Frame> frame;
    const auto loaded = display().wait_for_screen(
        [&](const RgbaImage& shown) {
          frame = centred_frame(shown, tracker_outer_width, zoom);
          if (!frame) return false;
          const int column_left = frame->left + px(22, zoom);
          return text_in_band(shown, column_left, column_left + px(210, zoom), frame->top,
                              frame->bottom, accent);
        },
        patience);
    if (!loaded.matched) {
      save_png(loaded.screen, screenshot_path("log-tracker-not-loaded"));
      return std::nullopt;
    }
    return ShownTracker{*frame, loaded.screen};
  }

  TempDir home_;
};

struct Case {
  std::string language;
  double zoom;
  std::string name() const { return language + "-zoom-" + (zoom == 1.0 ? "1.0" : "1.4"); }
};

// The log tracker over the SETTINGS screen: a query typed into its field narrows the list,
// Copy results puts it on the clipboard, and Escape closes the tracker alone.
TEST_F(OverlaysWindow, LogTrackerSearchesCopiesAndClosesOnEscape) {
  constexpr double zoom = 1.0;
  write_game_logs();
  auto launcher = start_launcher("en_us", zoom);
  const SideButtons buttons = open_settings(zoom);
  const auto shown = open_log_tracker(buttons.logs, zoom);
  ASSERT_TRUE(shown) << "Logs did not open the tracker\n" << launcher->stderr_text();
  const Frame* const tracker = &shown->frame;
  const RgbaImage& screen = shown->screen;

  // The lines column starts right of the servers column; the top of the results frame is
  // the first outline below the header in a column the search field does not reach.
  const int column_left = tracker->left + px(22 + 220 + 16, zoom);
  const int probe_x = column_left + px(100, zoom);
  int results_top = tracker->top + px(40, zoom);
  while (results_top < tracker->bottom && !outline_at(screen, probe_x, results_top)) {
    ++results_top;
  }
  ASSERT_LT(results_top, tracker->bottom) << "no results frame";
  EXPECT_TRUE(text_in_band(screen, column_left, column_left + px(300, zoom),
                           results_top - px(17, zoom), results_top, muted_text))
      << "the count line is drawn above the results";
  // The search field's bottom outline is the first one above the count line.
  const int field_x = column_left + px(220 + 8 + 60, zoom);
  int field_bottom = results_top - px(4, zoom);
  while (field_bottom > tracker->top && !outline_at(screen, field_x, field_bottom)) {
    --field_bottom;
  }
  // ImGui drops the letters typed in the frame that activates the field: type once the
  // field shows its caret, at its start while the query is empty.
  const int field_left = column_left + px(220 + 8, zoom);
  const auto active =
      click_until(field_x, field_bottom - px(15, zoom), [&](const RgbaImage& now) {
        return text_in_band(now, field_left, field_left + px(30, zoom),
                            field_bottom - px(30, zoom), field_bottom, Rgb{192, 222, 255}, 6);
      });
  ASSERT_TRUE(active.matched) << "the search field did not take the focus";
  xdotool({"type", "--delay", "50", "boom"});

  const int copy_x = tracker->left + px(22 + 110 + 8 + 110 + 8 + 65, zoom);
  const int toolbar_y = tracker->bottom - px(22 + 18, zoom);
  const std::string expected = "latest.log:6  [10:05:00] [main/ERROR]: Exception in thread boom";
  std::string clipboard;
  const auto deadline = std::chrono::steady_clock::now() + patience;
  while (clipboard != expected && std::chrono::steady_clock::now() < deadline) {
    click_at(copy_x, toolbar_y);
    std::this_thread::sleep_for(300ms);
    // xclip fails while the clipboard is still empty.
    clipboard = run_program({"xclip", "-o", "-selection", "clipboard"},
                            CleanEnvironment().set("DISPLAY", display().name()))
                    .out;
  }
  EXPECT_EQ(clipboard, expected);
  save_png(display().screenshot(), screenshot_path("log-tracker-query-en_us-zoom-1.0"));

  close_overlay_with_escape(tracker_outer_width, zoom, "log tracker");
  key("Escape");
  const auto home = display().wait_for_screen(
      [&](const RgbaImage& now) { return shows_launch_button(now, zoom); }, patience);
  EXPECT_TRUE(home.matched) << "a second Escape closes the SETTINGS screen";
  quit(*launcher);
}

// Both overlays opened from the SETTINGS screen in three languages and two zooms, each
// closed by Escape while the SETTINGS screen stays.
TEST_F(OverlaysWindow, OpenFromSettingsInEveryLanguageAndZoom) {
  const Case cases[] = {{"en_us", 1.0}, {"de_de", 1.0}, {"uk_ua", 1.0},
                        {"en_us", 1.4}, {"de_de", 1.4}, {"uk_ua", 1.4}};
  write_game_logs();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name());
    auto launcher = start_launcher(c.language, c.zoom);
    const SideButtons buttons = open_settings(c.zoom);

    const auto measuring = open_overlay(buttons.performance, perf_outer_width, c.zoom);
    pointer_aside();
    ASSERT_TRUE(measuring) << "Performance did not open the check\n" << launcher->stderr_text();
    // Once the probe has published, the score is at least 20 and the bar shows its fill.
    const auto measured = display().wait_for_screen(
        [&](const RgbaImage& screen) {
          return text_in_band(screen, measuring->left, measuring->right, measuring->top,
                              measuring->bottom, accent);
        },
        patience);
    save_png(measured.screen, screenshot_path("performance-check-" + c.name()));
    EXPECT_TRUE(measured.matched) << "the probe never published";
    close_overlay_with_escape(perf_outer_width, c.zoom, "performance check");

    const auto shown = open_log_tracker(buttons.logs, c.zoom);
    ASSERT_TRUE(shown) << "Logs did not open the tracker";
    const Frame* const tracker = &shown->frame;
    // The second server row holds the Cyrillic chat line.
    const int row_x = tracker->left + px(22 + 100, c.zoom);
    const RgbaImage& first = shown->screen;
    int chosen_bottom = tracker->bottom;
    while (chosen_bottom > tracker->top &&
           !colors_near(pixel_at(first, row_x, chosen_bottom), accent, 8)) {
      --chosen_bottom;
    }
    const int second_row_y = chosen_bottom + px(4 + 22, c.zoom);
    const auto chosen = click_until(row_x, second_row_y, [&](const RgbaImage& screen) {
      return colors_near(pixel_at(screen, row_x, second_row_y), accent, 8);
    });
    EXPECT_TRUE(chosen.matched) << "the second server was not chosen";
    // The session list opens below its box, "all sessions" marked in the accent colour.
    const int box_left = tracker->left + px(22 + 220 + 16, c.zoom);
    const int box_y = tracker->top + px(88, c.zoom);
    const auto listed =
        click_until(box_left + px(100, c.zoom), box_y, [&](const RgbaImage& screen) {
          return text_in_band(screen, box_left, box_left + px(220, c.zoom), box_y + px(20, c.zoom),
                              box_y + px(80, c.zoom), accent);
        });
    save_png(listed.screen, screenshot_path("log-tracker-" + c.name()));
    EXPECT_TRUE(listed.matched) << "the session list did not open";
    close_overlay_with_escape(tracker_outer_width, c.zoom, "log tracker");
    quit(*launcher);
  }
}

}  // namespace
}  // namespace velka::test
