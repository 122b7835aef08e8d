// The options panel inside the SETTINGS screen, driven with the pointer: its switches write
// the settings file and options.txt, and the account import copies another launcher's
// account-switcher folder. The panel is also photographed, scrolled from top to bottom, in
// three languages at two zoom levels.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "harness/gui_fixture.h"
#include "harness/launcher_probes.h"
#include "harness/run_process.h"
#include "harness/temp_dir.h"

namespace velka::test {
namespace {

using namespace std::chrono_literals;

// A working window answers in seconds; the sanitizer build on a loaded machine takes longer.
constexpr std::chrono::seconds patience{120};

const Rgb outline_colour{38, 72, 140};
const Rgb bright_text{245, 248, 255};
const Rgb information_colour{70, 220, 150};
const std::string accounts_folder = "_IAS_ACCOUNTS_DO_NOT_SEND_TO_ANYONE";

// The SETTINGS screen's content column on the full-screen window, in screen pixels: it starts
// 6 % of the width from the left edge, 86 logical pixels from the top, and is at most 760
// logical pixels wide.
struct Column {
  double zoom;
  int left() const { return static_cast<int>(std::lround(0.06 * XDisplay::width)); }
  int top() const { return static_cast<int>(std::lround(86 * zoom)); }
  int bottom() const { return XDisplay::height - static_cast<int>(std::lround(16 * zoom)); }
  int right() const {
    const double width =
        std::min(XDisplay::width / zoom - 2 * 0.06 * XDisplay::width / zoom, 760.0);
    return left() + static_cast<int>(std::lround(width * zoom));
  }
  // The last pixel of the column's layout width, which leaves 16 logical pixels for the
  // scroll bar.
  int content_right() const { return right() - static_cast<int>(std::lround(16 * zoom)) - 1; }
  // Over the scroll bar: the wheel scrolls the column and no row is hovered.
  int scroll_bar_x() const { return right() - static_cast<int>(std::lround(6 * zoom)); }
  int middle_y() const { return (top() + bottom()) / 2; }
};

bool is_outline(const RgbaImage& screen, int x, int y) {
  return colors_near(pixel_at(screen, x, y), outline_colour, 8);
}

// How many pixels from (x, y) on are drawn in the outline colour, going by (dx, dy).
int outline_run(const RgbaImage& screen, int x, int y, int dx, int dy, int limit) {
  int length = 0;
  while (length < limit && is_outline(screen, x + dx * length, y + dy * length)) ++length;
  return length;
}

// A switch row's box: 20 x 20 logical pixels outlined in the outline colour at the row's left
// edge, marked with a bright square in its middle while on.
struct ToggleBox {
  int x;  // centre
  int y;
  bool on;
};

std::vector<ToggleBox> toggle_boxes(const RgbaImage& screen, const Column& column, int indent = 0) {
  const int size = static_cast<int>(std::lround(20 * column.zoom));
  std::vector<ToggleBox> boxes;
  const int from_x = column.left() + indent - 4;
  for (int y = column.top() + 1; y < column.bottom() - size; ++y) {
    for (int x = from_x; x <= from_x + 12; ++x) {
      if (!is_outline(screen, x, y) || is_outline(screen, x - 1, y) ||
          is_outline(screen, x, y - 1)) {
        continue;
      }
      const int across = outline_run(screen, x, y, 1, 0, size + 4);
      const int down = outline_run(screen, x, y, 0, 1, size + 4);
      if (std::abs(across - size) > 2 || std::abs(down - size) > 2) continue;
      const int centre_x = x + size / 2;
      const int centre_y = y + size / 2;
      boxes.push_back(
          {centre_x, centre_y, colors_near(pixel_at(screen, centre_x, centre_y), bright_text, 30)});
    }
  }
  return boxes;
}

// The centre of the first button below `from_y` whose left edge is at `left`: a vertical
// outline run as tall as the button (32 logical pixels) and a top edge at least `min_width`
// long.
std::optional<std::pair<int, int>> button_below(const RgbaImage& screen, const Column& column,
                                                int left, int from_y, int min_width) {
  const int height = static_cast<int>(std::lround(32 * column.zoom));
  for (int y = from_y; y < column.bottom() - height; ++y) {
    for (int x = left - 3; x <= left + 3; ++x) {
      if (!is_outline(screen, x, y) || is_outline(screen, x, y - 1)) continue;
      if (std::abs(outline_run(screen, x, y, 0, 1, height + 4) - height) > 2) continue;
      const int width = outline_run(screen, x, y, 1, 0, 1000);
      if (width < min_width) continue;
      return std::make_pair(x + width / 2, y + height / 2);
    }
  }
  return std::nullopt;
}

bool text_or_widget(Rgb pixel) {
  return pixel.r + pixel.g + pixel.b > 330;
}

// How far the column's content moved up between two pictures: the shift that lines up the
// most of the later picture's text and widget pixels with the earlier picture's. The
// drifting particles behind the column only add a little noise.
int content_shift(const RgbaImage& before, const RgbaImage& after, const Column& column) {
  struct Sample {
    int x;
    int y;
    Rgb colour;
  };
  std::vector<Sample> samples;
  for (int y = column.top(); y < column.bottom(); y += 2) {
    for (int x = column.left(); x < column.scroll_bar_x() - 10; x += 2) {
      const Rgb pixel = pixel_at(after, x, y);
      if (text_or_widget(pixel)) samples.push_back({x, y, pixel});
    }
  }
  int best_shift = 0;
  double best_share = -1;
  for (int shift = 0; shift < column.bottom() - column.top() - 100; ++shift) {
    int compared = 0;
    int matched = 0;
    for (const Sample& sample : samples) {
      if (sample.y + shift >= column.bottom()) continue;
      ++compared;
      if (colors_near(pixel_at(before, sample.x, sample.y + shift), sample.colour, 12)) ++matched;
    }
    if (compared < 100) continue;
    const double share = static_cast<double>(matched) / compared;
    if (share > best_share) best_share = share, best_shift = shift;
  }
  return best_shift;
}

// Walks down the panel a few wheel steps at a time and keeps every switch box seen by its
// place in the scrolled content, so that a box is known by its position in the panel's order.
class PanelWalk {
 public:
  using Xdotool = std::function<void(const std::vector<std::string>&)>;
  PanelWalk(Xdotool xdotool, XDisplay& display, Column column)
      : xdotool_(std::move(xdotool)), display_(display), column_(column) {}

  // Takes a picture of the column once it has settled and notes its boxes.
  const RgbaImage& look() {
    park_pointer();
    note(settled_picture());
    return screen_;
  }

  // Scrolls down by `steps` wheel steps and looks again; false at the end of the panel.
  bool scroll(int steps) {
    const RgbaImage before = screen_;
    park_pointer();
    xdotool_({"click", "--repeat", std::to_string(steps), "--delay", "40", "5"});
    const auto moved = display_.wait_for_screen(
        [&](const RgbaImage& screen) { return content_shift(before, screen, column_) > 0; }, 15s);
    if (!moved.matched) return false;
    const RgbaImage now = settled_picture();
    scrolled_ += content_shift(before, now, column_);
    note(now);
    return true;
  }

  // The box with this index in the panel's order, when it is on screen now.
  std::optional<ToggleBox> visible_box(std::size_t index) const {
    if (index >= places_.size()) return std::nullopt;
    for (const ToggleBox& box : toggle_boxes(screen_, column_)) {
      if (std::abs(box.y + scrolled_ - places_[index]) <= 3) return box;
    }
    return std::nullopt;
  }

  // Scrolls until the box with this index is on screen, at most to the end of the panel.
  std::optional<ToggleBox> find_box(std::size_t index) {
    look();
    while (true) {
      if (auto box = visible_box(index)) return box;
      if (!scroll(3)) return std::nullopt;
    }
  }

  const RgbaImage& screen() const { return screen_; }

 private:
  void note(RgbaImage screen) {
    screen_ = std::move(screen);
    for (const ToggleBox& box : toggle_boxes(screen_, column_)) {
      const int place = box.y + scrolled_;
      const bool known = std::ranges::any_of(
          places_, [&](int known_place) { return std::abs(known_place - place) <= 3; });
      if (!known) places_.push_back(place);
    }
    std::ranges::sort(places_);
  }

  // Two pictures in a row with the same boxes and the content in the same place: the
  // pointer's last move and the last wheel step have been drawn.
  RgbaImage settled_picture() const {
    const auto boxes = [&](const RgbaImage& screen) {
      std::vector<std::pair<int, bool>> found;
      for (const ToggleBox& box : toggle_boxes(screen, column_)) found.emplace_back(box.y, box.on);
      return found;
    };
    RgbaImage previous = display_.screenshot();
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (std::chrono::steady_clock::now() < deadline) {
      RgbaImage next = display_.screenshot();
      if (boxes(next) == boxes(previous) && content_shift(previous, next, column_) == 0) {
        return next;
      }
      previous = std::move(next);
    }
    return previous;
  }

  void park_pointer() {
    xdotool_(
        {"mousemove", std::to_string(column_.scroll_bar_x()), std::to_string(column_.middle_y())});
  }

  Xdotool xdotool_;
  XDisplay& display_;
  Column column_;
  RgbaImage screen_;
  int scrolled_ = 0;
  std::vector<int> places_;  // content y of every box seen, in panel order
};

// The switch boxes in the panel's order: Fullscreen, the Game section's three, the Launcher
// section's five, then VSync first of the Video section; the mod switches come last, the
// account switcher second among them.
constexpr std::size_t fullscreen_box = 0;
constexpr std::size_t vsync_box = 9;
constexpr std::size_t account_switcher_box = 20;

class OptionsPanel : public GuiTest {
 protected:
  std::filesystem::path data_folder() { return home_.path() / "data"; }
  // The official launcher's game folder in the launcher's environment.
  std::filesystem::path official_folder() { return home_.path() / "appdata" / ".minecraft"; }

  void xdotool(const std::vector<std::string>& arguments) {
    std::vector<std::string> command = {"xdotool"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    const auto result = run_program(command, CleanEnvironment().set("DISPLAY", display().name()));
    EXPECT_EQ(result.status.exit_code, 0) << result;
  }
  void click_at(int x, int y) {
    xdotool({"mousemove", std::to_string(x), std::to_string(y), "click", "1"});
  }

  PanelWalk::Xdotool pointer() {
    return [this](const std::vector<std::string>& arguments) { xdotool(arguments); };
  }

  void write_settings(const std::string& json) {
    std::filesystem::create_directories(data_folder());
    std::ofstream(data_folder() / "vkclient.json") << json;
  }

  std::unique_ptr<RunningProcess> open_settings(double zoom) {
    auto env = CleanEnvironment::for_home(home_);
    env.set("SDL_AUDIODRIVER", "dummy");
    auto launcher = std::make_unique<RunningProcess>(
        std::vector<std::string>{velka_executable().string()}, display().apply_to(env));
    EXPECT_TRUE(display().wait_for_window(launcher_window_title, patience, launcher->pid()))
        << launcher->stderr_text();
    const auto home = display().wait_for_screen(
        [&](const RgbaImage& screen) { return shows_launch_button(screen, zoom); }, patience);
    EXPECT_TRUE(home.matched) << "no home screen\n" << launcher->stderr_text();
    const int gear_x = XDisplay::width - static_cast<int>(std::lround(46 * zoom));
    const int gear_y = static_cast<int>(std::lround(46 * zoom));
    click_at(gear_x, gear_y);
    const auto settings = display().wait_for_screen(
        [&](const RgbaImage& screen) { return !shows_launch_button(screen, zoom); }, patience);
    EXPECT_TRUE(settings.matched) << "the gear did not open SETTINGS";
    return launcher;
  }

  void close(RunningProcess& launcher) {
    ASSERT_TRUE(display().close_window_politely(launcher_window_title, launcher.pid()));
    const auto status = launcher.wait_for_exit(patience);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(status->exit_code, 0) << launcher.stderr_text();
  }

  // A click on the empty backdrop beside the column: a clicked row keeps the keyboard
  // focus, which draws it as hovered wherever the pointer goes.
  void release_focus() { click_at(XDisplay::width - 200, XDisplay::height / 2); }

  // Polls the file until its text contains `wanted`; the last text read.
  std::string wait_for_text(const std::filesystem::path& file, const std::string& wanted) {
    std::string text;
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (std::chrono::steady_clock::now() < deadline) {
      text = wait_for_file(file, 1s).value_or("");
      if (text.find(wanted) != std::string::npos) break;
      std::this_thread::sleep_for(50ms);
    }
    return text;
  }

  // An account-switcher folder with one account file in the official launcher's folder.
  void official_launcher_accounts() {
    const auto hidden = official_folder() / accounts_folder / ".hidden";
    std::filesystem::create_directories(hidden);
    std::ofstream(hidden / "accounts.bin") << "switcher accounts";
    std::filesystem::create_directories(official_folder() / "config");
    std::ofstream(official_folder() / "config" / "ias.json") << "{}";
  }

  TempDir home_;
};

TEST_F(OptionsPanel, SwitchesWriteTheirStoresAndTheImportCopiesTheAccounts) {
  write_settings(R"({"language": "en_us", "ui_scale": 1.0})");
  official_launcher_accounts();
  const Column column{1.0};
  auto launcher = open_settings(column.zoom);
  PanelWalk walk(pointer(), display(), column);

  // Fullscreen, on by default, is the first switch of the panel.
  walk.look();
  const auto fullscreen = walk.visible_box(fullscreen_box);
  ASSERT_TRUE(fullscreen);
  EXPECT_TRUE(fullscreen->on);
  click_at(fullscreen->x, fullscreen->y);
  const std::string settings =
      wait_for_text(data_folder() / "vkclient.json", R"("fullscreen": false)");
  release_focus();
  EXPECT_NE(settings.find(R"("fullscreen": false)"), std::string::npos) << settings;
  const auto off = display().wait_for_screen(
      [&](const RgbaImage& screen) {
        const auto boxes = toggle_boxes(screen, column);
        return !boxes.empty() && !boxes.front().on;
      },
      patience);
  EXPECT_TRUE(off.matched) << "the box shows the switch off";

  // The window-size row is in place now; the boxes are counted from here on.
  PanelWalk counted(pointer(), display(), column);
  const auto vsync = counted.find_box(vsync_box);
  ASSERT_TRUE(vsync) << "no VSync box";
  EXPECT_FALSE(vsync->on) << "off while options.txt has no such key";
  click_at(vsync->x, vsync->y);
  const std::string options = wait_for_text(data_folder() / "options.txt", "enableVsync:true");
  release_focus();
  EXPECT_NE(options.find("enableVsync:true"), std::string::npos) << options;

  // The import section sits under the account switcher's box, indented; the box may be at
  // the bottom of the view, with the section still below it.
  const int indent = static_cast<int>(std::lround(32 * column.zoom));
  const int section_left = column.left() + indent;
  auto switcher = counted.find_box(account_switcher_box);
  ASSERT_TRUE(switcher) << "no account switcher box";
  EXPECT_TRUE(switcher->on);
  auto import_button = button_below(counted.screen(), column, section_left, switcher->y + 10, 250);
  if (!import_button && counted.scroll(2)) {
    switcher = counted.visible_box(account_switcher_box);
    ASSERT_TRUE(switcher) << "the account switcher box scrolled away";
    import_button = button_below(counted.screen(), column, section_left, switcher->y + 10, 250);
  }
  save_png(counted.screen(), screenshot_path("options-import-section-en"));
  ASSERT_TRUE(import_button) << "no import button under the switcher";
  click_at(import_button->first, import_button->second);
  const auto copied = data_folder() / accounts_folder / ".hidden" / "accounts.bin";
  EXPECT_EQ(wait_for_text(copied, "switcher accounts"), "switcher accounts");
  EXPECT_TRUE(std::filesystem::exists(data_folder() / "config" / "ias.json"));
  const auto result_line = display().wait_for_screen(
      [&](const RgbaImage& screen) {
        for (int y = import_button->second; y < column.bottom(); ++y) {
          for (int x = section_left; x < section_left + 300; ++x) {
            if (colors_near(pixel_at(screen, x, y), information_colour, 20)) return true;
          }
        }
        return false;
      },
      patience);
  save_png(result_line.screen, screenshot_path("options-import-done-en"));
  EXPECT_TRUE(result_line.matched) << "no result line in the information colour";

  // A second import would replace the accounts now there: the question's Replace button
  // takes the import button's place and moves the old accounts to a backup.
  xdotool({"mousemove", std::to_string(import_button->first), std::to_string(import_button->second),
           "click", "1"});
  const auto question = display().wait_for_screen(
      [&](const RgbaImage& screen) {
        const auto button = button_below(screen, column, section_left, switcher->y + 10, 110);
        return button && button->second > import_button->second + 10;
      },
      patience);
  save_png(question.screen, screenshot_path("options-import-question-en"));
  ASSERT_TRUE(question.matched) << "no Replace button under the question";
  const auto replace = button_below(question.screen, column, section_left, switcher->y + 10, 110);
  click_at(replace->first, replace->second);
  const auto has_backup = [&] {
    for (const auto& entry : std::filesystem::directory_iterator(data_folder())) {
      if (entry.path().filename().string().starts_with(accounts_folder + "_backup_")) return true;
    }
    return false;
  };
  const auto deadline = std::chrono::steady_clock::now() + patience;
  while (!has_backup() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(50ms);
  }
  EXPECT_TRUE(has_backup()) << "Replace keeps the old accounts as a backup";
  EXPECT_TRUE(std::filesystem::exists(copied));

  close(*launcher);
}

// Pictures of the whole panel, top to bottom, for people to look at: each language's longest
// texts at the default zoom and at 1.4, with no widget cut off at the column's edge. One
// test each, so they run side by side.
struct PanelLook {
  std::string language;
  double zoom;
};

std::string panel_look_name(const ::testing::TestParamInfo<PanelLook>& look) {
  return look.param.language + (look.param.zoom == 1.0 ? "_zoom_1_0" : "_zoom_1_4");
}

class OptionsPanelLook : public OptionsPanel, public ::testing::WithParamInterface<PanelLook> {};

TEST_P(OptionsPanelLook, PhotographedScrolled) {
  const PanelLook& c = GetParam();
  const std::string name = "options-" + c.language + "-zoom-" + (c.zoom == 1.0 ? "1.0" : "1.4");
  write_settings(R"({"language": ")" + c.language + R"(", "ui_scale": )" + std::to_string(c.zoom) +
                 R"(, "fullscreen": false})");
  std::ofstream(data_folder() / "options.txt")
      << "maxFps:300\nguiScale:0\nrenderClouds:\"fast\"\nfov:0.5\n";
  auto launcher = open_settings(c.zoom);
  PanelWalk walk(pointer(), display(), Column{c.zoom});
  walk.look();
  int picture = 0;
  const Column column{c.zoom};
  do {
    const std::string picture_name = name + "-" + std::to_string(picture++);
    save_png(walk.screen(), screenshot_path(picture_name));
    EXPECT_EQ(widgets_past(walk.screen(), column.left(), column.content_right()), 0u)
        << picture_name << ": a widget is cut off at the column's edge";
  } while (picture < 10 && walk.scroll(8));
  EXPECT_GT(picture, 2) << name << ": the panel scrolls";
  close(*launcher);
}

INSTANTIATE_TEST_SUITE_P(Looks, OptionsPanelLook,
                         ::testing::Values(PanelLook{"en_us", 1.0}, PanelLook{"de_de", 1.0},
                                           PanelLook{"uk_ua", 1.0}, PanelLook{"en_us", 1.4},
                                           PanelLook{"de_de", 1.4}, PanelLook{"uk_ua", 1.4}),
                         panel_look_name);

}  // namespace
}  // namespace velka::test
