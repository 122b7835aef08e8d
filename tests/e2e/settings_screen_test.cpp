// The SETTINGS screen of the real launcher window under Xvfb: opened with the gear, the
// offline name typed into its field, a language picked, closed with ESC and with its cross.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "harness/gui_fixture.h"
#include "harness/launcher_probes.h"
#include "harness/run_process.h"
#include "harness/temp_dir.h"
#include "util/file_io.h"

namespace velka::test {
namespace {

using namespace std::chrono_literals;

const Rgb cyan{43, 217, 255};
const Rgb outline{38, 72, 140};
const Rgb widget_fill{13, 25, 56};
const Rgb accent{47, 123, 255};

// Positions on the SETTINGS screen of the full-screen window, in screen pixels.
struct SettingsGeometry {
  double zoom;

  double logical_width() const { return XDisplay::width / zoom; }
  double margin() const { return std::max(0.06 * logical_width(), 28.0); }
  int px(double logical) const { return static_cast<int>(std::lround(logical * zoom)); }
  // The middle of the cyan bar under the title.
  std::pair<int, int> title_bar() const { return {px(margin() + 35), px(68.5)}; }
  std::pair<int, int> close_cross() const { return {px(logical_width() - 44), px(40)}; }
  std::pair<int, int> gear() const { return {px(logical_width() - 46), px(46)}; }
  int content_left() const { return px(margin()); }
  // The account row: under the 14 px heading and the item spacing, 36 px high.
  int account_row_middle() const { return px(86 + 14 + 10 + 18); }
};

bool shows_settings(const RgbaImage& screen, const SettingsGeometry& at) {
  const auto [x, y] = at.title_bar();
  return colors_near(pixel_at(screen, x, y), cyan, 8);
}

// The x of every pixel in the row that has the colour, with the pixel below it too (the
// vertical edges of the outlined widgets), from the content column's left edge on.
std::vector<int> vertical_edges(const RgbaImage& screen, int y, int from, Rgb colour) {
  std::vector<int> edges;
  for (int x = from; x < XDisplay::width; ++x) {
    if (colors_near(pixel_at(screen, x, y), colour, 6) &&
        colors_near(pixel_at(screen, x, y + 4), colour, 6)) {
      edges.push_back(x);
    }
  }
  return edges;
}

// The offline name field: its two outline edges, `200 · zoom` apart, in the account row.
struct NameField {
  int left;
  int right;
  int y;
  std::pair<int, int> middle() const { return {(left + right) / 2, y}; }
};

std::optional<NameField> find_name_field(const RgbaImage& screen, const SettingsGeometry& at) {
  const int y = at.account_row_middle();
  const std::vector<int> edges = vertical_edges(screen, y, at.content_left(), outline);
  for (std::size_t i = 0; i + 1 < edges.size(); ++i) {
    for (std::size_t j = i + 1; j < edges.size(); ++j) {
      if (std::abs(edges[j] - edges[i] - at.px(200) + 1) <= 2) {
        return NameField{edges[i], edges[j], y};
      }
    }
  }
  return std::nullopt;
}

// The first closed drop-down below the account row: a run of the widget fill `170 · zoom`
// long in the row just under its top edge. Gives its middle.
std::optional<std::pair<int, int>> find_picker(const RgbaImage& screen,
                                               const SettingsGeometry& at) {
  for (int y = at.account_row_middle() + at.px(40); y < at.px(400); ++y) {
    int run = 0;
    for (int x = at.content_left(); x < XDisplay::width / 2; ++x) {
      if (colors_near(pixel_at(screen, x, y), widget_fill, 3)) {
        ++run;
        continue;
      }
      if (std::abs(run - at.px(170)) <= 2) return std::make_pair(x - run / 2, y + at.px(12));
      run = 0;
    }
  }
  return std::nullopt;
}

// The selected entry of an open drop-down: the accent bar below the picker, at its left
// part; gives its top and height.
std::optional<std::pair<int, int>> find_selected_entry(const RgbaImage& screen,
                                                       std::pair<int, int> picker) {
  const int x = picker.first + 40;  // right of the entry's text
  int top = -1;
  for (int y = picker.second; y < XDisplay::height; ++y) {
    const bool lit = colors_near(pixel_at(screen, x, y), accent, 6);
    if (lit && top < 0) top = y;
    if (!lit && top >= 0) return std::make_pair(top, y - top);
  }
  return std::nullopt;
}

std::optional<nlohmann::json> read_settings(const std::filesystem::path& file) {
  const auto text = read_whole_file(file);
  if (!text) return std::nullopt;
  auto json = nlohmann::json::parse(*text, nullptr, false);
  if (json.is_discarded()) return std::nullopt;
  return json;
}

class SettingsScreen : public GuiTest {
 protected:
  std::filesystem::path data_folder() const { return home_.path() / "data"; }
  std::filesystem::path settings_file() const { return data_folder() / "vkclient.json"; }

  void write_settings(const std::string& language, double zoom) {
    std::filesystem::create_directories(data_folder());
    std::ofstream(settings_file())
        << "{\"ui_scale\": " << zoom << ", \"language\": \"" << language << "\"}";
  }

  void start(double zoom) {
    auto env = CleanEnvironment::for_home(home_);
    env.set("SDL_AUDIODRIVER", "dummy");
    launcher_ = std::make_unique<RunningProcess>(
        std::vector<std::string>{velka_executable().string()}, display().apply_to(env));
    ASSERT_TRUE(display().wait_for_window(launcher_window_title, patience, launcher_->pid()))
        << launcher_->stderr_text();
    const auto home = display().wait_for_screen(
        [&](const RgbaImage& screen) { return shows_launch_button(screen, zoom); }, patience);
    ASSERT_TRUE(home.matched) << "no home screen\n" << launcher_->stderr_text();
  }

  void xdotool(const std::vector<std::string>& arguments) {
    std::vector<std::string> command = {"xdotool"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    const auto result = run_program(command, CleanEnvironment().set("DISPLAY", display().name()));
    EXPECT_EQ(result.status.exit_code, 0) << result;
  }
  void click(std::pair<int, int> at) {
    xdotool({"mousemove", std::to_string(at.first), std::to_string(at.second), "click", "1"});
  }
  void move_pointer_away() { xdotool({"mousemove", "0", std::to_string(XDisplay::height - 1)}); }

  // Opens SETTINGS with the gear; the screen once it shows. The pointer stays on the gear
  // until then: a frame sees only where the pointer ended.
  RgbaImage open_settings(const SettingsGeometry& at) {
    click(at.gear());
    const auto opened = display().wait_for_screen(
        [&](const RgbaImage& screen) { return shows_settings(screen, at); }, patience);
    EXPECT_TRUE(opened.matched) << "the gear did not open SETTINGS";
    return opened.screen;
  }

  void expect_home_again(const SettingsGeometry& at, const std::string& how) {
    const auto home = display().wait_for_screen(
        [&](const RgbaImage& screen) {
          return shows_launch_button(screen, at.zoom) && !shows_settings(screen, at);
        },
        patience);
    EXPECT_TRUE(home.matched) << how << " did not close SETTINGS";
  }

  // Whether the settings file comes to hold what `wanted` looks for before the patience
  // runs out.
  bool wait_until_settings(const std::function<bool(const nlohmann::json&)>& wanted) const {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (std::chrono::steady_clock::now() < deadline) {
      if (const auto json = read_settings(settings_file()); json && wanted(*json)) return true;
      std::this_thread::sleep_for(50ms);
    }
    return false;
  }

  void close_window() {
    ASSERT_TRUE(display().close_window_politely(launcher_window_title, launcher_->pid()));
    const auto status = launcher_->wait_for_exit(patience);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(status->exit_code, 0) << launcher_->stderr_text();
  }

  TempDir home_;
  std::unique_ptr<RunningProcess> launcher_;
};

TEST_F(SettingsScreen, TypesANameAndPicksALanguageAndClosesWithEscAndTheCross) {
  const SettingsGeometry at{1.0};
  write_settings("en_us", at.zoom);
  ASSERT_NO_FATAL_FAILURE(start(at.zoom));
  const RgbaImage settings = open_settings(at);

  const auto field = find_name_field(settings, at);
  ASSERT_TRUE(field.has_value()) << "no offline name field in the account row";
  // The field holds the name the settings start with ("Player"); the click puts the text
  // cursor after it.
  click(field->middle());
  xdotool({"type", "--delay", "60", "Steve Miner!"});
  EXPECT_TRUE(wait_until_settings([](const nlohmann::json& json) {
    return json.value("username", "") == "PlayerSteveMiner";
  })) << "the name is stored without the blank and the \"!\"\n"
      << read_whole_file(settings_file()).value_or("");

  const auto picker = find_picker(settings, at);
  ASSERT_TRUE(picker.has_value()) << "no language picker";
  click(*picker);
  const auto open = display().wait_for_screen(
      [&](const RgbaImage& screen) {
        const auto selected = find_selected_entry(screen, *picker);
        return selected && selected->second >= at.px(20);
      },
      patience);
  const auto entry = find_selected_entry(open.screen, *picker);
  ASSERT_TRUE(entry.has_value()) << "the language list did not open";
  // English (US) is the first of the nine entries and Deutsch the third.
  const auto [top, height] = *entry;
  click({picker->first, top + 2 * height + height / 2});
  EXPECT_TRUE(wait_until_settings([](const nlohmann::json& json) {
    return json.value("language", "") == "de_de";
  })) << "Deutsch is stored as the language";
  const auto options = wait_for_file(data_folder() / "options.txt", patience);
  ASSERT_TRUE(options.has_value());
  EXPECT_NE(options->find("lang:de_de"), std::string::npos) << *options;
  move_pointer_away();

  xdotool({"key", "Escape"});
  expect_home_again(at, "ESC");

  open_settings(at);
  click(at.close_cross());
  expect_home_again(at, "the close cross");
  close_window();
}

// The screen in three languages at two zoom levels, kept for people to look at: the
// header and the column are drawn whatever the language and zoom.
TEST_F(SettingsScreen, IsDrawnInEveryLanguageAtTwoZoomLevels) {
  for (const std::string language : {"en_us", "de_de", "uk_ua"}) {
    for (const double zoom : {1.0, 1.4}) {
      const SettingsGeometry at{zoom};
      const std::string name = "settings-" + language + "-zoom-" + (zoom == 1.0 ? "1.0" : "1.4");
      write_settings(language, zoom);
      move_pointer_away();
      ASSERT_NO_FATAL_FAILURE(start(zoom)) << name;
      const RgbaImage first = open_settings(at);
      // A later frame: the first one of a screen may draw a text size not baked yet in a
      // stand-in face.
      const auto settings = display().wait_for_screen(
          [&](const RgbaImage& screen) { return screen.pixels != first.pixels; }, 10s);
      save_png(settings.screen, screenshot_path(name));
      EXPECT_TRUE(find_picker(settings.screen, at).has_value()) << name << ": no language picker";
      close_window();
    }
  }
}

}  // namespace
}  // namespace velka::test
