// The SETTINGS screen of the real launcher window under Xvfb: opened with the gear, the
// offline name typed into its field, a language picked, closed with ESC and with its cross;
// Escape taken by an open list or a field first; the account row's buttons in view in
// long languages; the memory slider dragged; the header line's colour.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "accounts/stored_sign_in.h"
#include "harness/gui_fixture.h"
#include "harness/launcher_probes.h"
#include "harness/run_process.h"
#include "harness/temp_dir.h"
#include "harness/whole_file.h"
#include "platform/user_seal.h"
#include "util/base64.h"
#include "util/clock.h"

namespace velka::test {
namespace {

using namespace std::chrono_literals;

const Rgb cyan{43, 217, 255};
const Rgb outline{38, 72, 140};
const Rgb widget_fill{13, 25, 56};
const Rgb accent{47, 123, 255};
const Rgb bright_text{245, 248, 255};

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
  int account_row_top() const { return px(86 + 14 + 10); }
  // The column's layout width: at most 760, less 16 kept for the scroll bar.
  int content_right() const {
    return content_left() + px(std::min(logical_width() - 2 * margin(), 760.0) - 16) - 1;
  }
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

// The account row's buttons: the boxes 34 px high from its top to two rows further down, in
// reading order. A button as wide as its text ends between two pixels.
std::vector<ScreenBox> account_row_buttons(const RgbaImage& screen, const SettingsGeometry& at) {
  std::vector<ScreenBox> buttons;
  for (const ScreenBox& box : outlined_boxes(screen, outline, widget_fill, 60, 8)) {
    const bool in_rows =
        box.top >= at.account_row_top() && box.top < at.account_row_top() + at.px(100);
    if (in_rows && std::abs(box.bottom - box.top + 1 - at.px(34)) <= 1) buttons.push_back(box);
  }
  return buttons;
}

// The memory slider: a track 300 px wide at the column's left edge, in the widget fill with
// its bright handle; the handle's middle.
std::optional<std::pair<int, int>> find_memory_handle(const RgbaImage& screen,
                                                      const SettingsGeometry& at) {
  const int left = at.content_left();
  for (int y = at.account_row_middle() + at.px(60); y < at.px(600); ++y) {
    if (!colors_near(pixel_at(screen, left + 1, y), widget_fill, 3)) continue;
    int right = left + 1;
    int handle_left = -1;
    int handle_right = -1;
    for (;; ++right) {
      const Rgb pixel = pixel_at(screen, right, y);
      if (colors_near(pixel, bright_text, 40)) {
        if (handle_left < 0) handle_left = right;
        handle_right = right;
      } else if (!colors_near(pixel, widget_fill, 3)) {
        break;
      }
    }
    if (handle_left >= 0 && std::abs(right - left - at.px(300)) <= 3) {
      return std::make_pair((handle_left + handle_right) / 2, y);
    }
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

  void write_settings(const std::string& language, double zoom,
                      const std::string& account = "offline") {
    std::filesystem::create_directories(data_folder());
    std::ofstream(settings_file()) << "{\"ui_scale\": " << zoom << ", \"language\": \"" << language
                                   << "\", \"account\": \"" << account << "\"}";
  }

  // A stored Microsoft sign-in, current for a day, sealed with the key the window's own
  // process will find.
  void store_sign_in(const std::string& name) {
    const auto env = CleanEnvironment::for_home(home_);
    const auto key_folder = std::filesystem::path(*env.get("XDG_DATA_HOME")) / "velka-client";
    const auto sealed = platform::seal_for_user("refresh", key_folder);
    ASSERT_TRUE(sealed) << sealed.error();
    const MsAccount account{name, "0123456789abcdef0123456789abcdef", "token",
                            unix_now_seconds() + 86400, base64_encode(*sealed)};
    ASSERT_TRUE(save_account(account, data_folder() / "account.json"));
  }

  // Bound by file modes (run_process.h) even when the tests run as root, when asked.
  void start(double zoom, bool bound = false) {
    auto env = CleanEnvironment::for_home(home_);
    env.set("SDL_AUDIODRIVER", "dummy");
    const std::vector<std::string> argv = {velka_executable().string()};
    launcher_ = std::make_unique<RunningProcess>(bound ? bound_by_file_modes(argv) : argv,
                                                 display().apply_to(env));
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

  // Opens the first drop-down below the account row; its middle and the open list's
  // selected entry (top and height).
  std::pair<std::pair<int, int>, std::pair<int, int>> open_picker(const RgbaImage& settings,
                                                                  const SettingsGeometry& at) {
    const auto picker = find_picker(settings, at);
    EXPECT_TRUE(picker.has_value()) << "no language picker";
    if (!picker) return {};
    click(*picker);
    const auto open = display().wait_for_screen(
        [&](const RgbaImage& screen) {
          const auto selected = find_selected_entry(screen, *picker);
          return selected && selected->second >= at.px(20);
        },
        patience);
    const auto entry = find_selected_entry(open.screen, *picker);
    EXPECT_TRUE(entry.has_value()) << "the language list did not open";
    return {*picker, entry.value_or(std::make_pair(0, 0))};
  }

  // Opens SETTINGS with the gear; the screen once it shows. The pointer stays on the gear
  // until then: a frame sees only where the pointer ended.
  RgbaImage open_settings(const SettingsGeometry& at) {
    click(at.gear());
    const auto opened = display().wait_for_screen(
        [&](const RgbaImage& screen) { return shows_settings(screen, at); }, patience);
    EXPECT_TRUE(opened.matched) << "the gear did not open SETTINGS";
    return opened.screen;
  }

  // The English SETTINGS screen with the pointer away from it, as first drawn.
  RgbaImage open_english_settings(const SettingsGeometry& at) {
    write_settings("en_us", at.zoom);
    start(at.zoom);
    if (HasFatalFailure()) return {};
    move_pointer_away();
    return open_settings(at);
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

  // Types into the offline name field, which holds the name the settings start with
  // ("Player"; the click puts the text cursor after it); whether the settings file then
  // comes to hold `stored` as the name.
  bool type_name(const RgbaImage& settings, const SettingsGeometry& at, const std::string& typed,
                 const std::string& stored) {
    const auto field = find_name_field(settings, at);
    EXPECT_TRUE(field.has_value()) << "no offline name field in the account row";
    if (!field) return false;
    click(field->middle());
    xdotool({"type", "--delay", "60", typed});
    return wait_until_settings(
        [&](const nlohmann::json& json) { return json.value("username", "") == stored; });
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

// A settings file the window cannot open at its start (modes 000): the status line says so,
// the window goes on with the defaults and saves none of the session's changes, not even
// once the file can be read again. The player's settings keep every byte; the game's
// options, which could be read, still take the language.
TEST_F(SettingsScreen, SettingsThatCannotBeOpenedAtTheStartAreNeverWrittenOver) {
  const SettingsGeometry at{1.0};
  write_settings("en_us", at.zoom);
  const std::optional<std::string> players = read_whole_file(settings_file());
  std::filesystem::permissions(settings_file(), std::filesystem::perms::none);
  start(at.zoom, /*bound=*/true);
  if (HasFatalFailure()) return;
  const auto told = display().wait_for_screen(
      [&](const RgbaImage& screen) { return shows_error_status_line(screen, at.zoom); }, patience);
  EXPECT_TRUE(told.matched) << "no error in the status line";
  std::filesystem::permissions(
      settings_file(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

  move_pointer_away();
  const RgbaImage settings = open_settings(at);
  const auto [picker, entry] = open_picker(settings, at);
  ASSERT_FALSE(HasFailure());
  const auto [top, height] = entry;
  click({picker.first, top + 2 * height + height / 2});  // Deutsch
  const auto options = wait_for_file(data_folder() / "options.txt", patience);
  ASSERT_TRUE(options.has_value());
  EXPECT_NE(options->find("lang:de_de"), std::string::npos) << *options;
  ASSERT_NO_FATAL_FAILURE(close_window());
  EXPECT_EQ(read_whole_file(settings_file()), players);
}

TEST_F(SettingsScreen, TypesANameAndPicksALanguageAndClosesWithEscAndTheCross) {
  const SettingsGeometry at{1.0};
  RgbaImage settings;
  ASSERT_NO_FATAL_FAILURE(settings = open_english_settings(at));

  EXPECT_TRUE(type_name(settings, at, "Steve Miner!", "PlayerSteveMiner"))
      << "the name is stored without the blank and the \"!\"\n"
      << read_whole_file(settings_file()).value_or("");

  const auto [picker, entry] = open_picker(settings, at);
  ASSERT_FALSE(HasFailure());
  // English (US) is the first of the nine entries and Deutsch the third.
  const auto [top, height] = entry;
  click({picker.first, top + 2 * height + height / 2});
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

// Escape belongs to an open drop-down list first, then to a field being edited: each press
// closes only the list or ends the edit, and SETTINGS stays.
TEST_F(SettingsScreen, EscapeClosesAnOpenListOrEndsAnEditBeforeTheScreen) {
  const SettingsGeometry at{1.0};
  RgbaImage settings;
  ASSERT_NO_FATAL_FAILURE(settings = open_english_settings(at));

  const auto [picker, entry] = open_picker(settings, at);
  ASSERT_FALSE(HasFailure());
  xdotool({"key", "Escape"});
  const auto list_gone = display().wait_for_screen(
      [&](const RgbaImage& screen) { return !find_selected_entry(screen, picker).has_value(); },
      patience);
  ASSERT_TRUE(list_gone.matched) << "Escape did not close the list";
  EXPECT_TRUE(shows_settings(list_gone.screen, at)) << "Escape closed SETTINGS with the list";

  ASSERT_TRUE(type_name(settings, at, "Ed", "PlayerEd"))
      << read_whole_file(settings_file()).value_or("");
  xdotool({"key", "Escape"});
  // A list opens only while SETTINGS is still there.
  click(picker);
  const auto after = display().wait_for_screen(
      [&](const RgbaImage& screen) {
        return find_selected_entry(screen, picker).has_value() || !shows_settings(screen, at);
      },
      patience);
  EXPECT_TRUE(find_selected_entry(after.screen, picker).has_value())
      << "Escape in the field closed SETTINGS";
  EXPECT_TRUE(wait_until_settings([](const nlohmann::json& json) {
    return json.value("username", "") == "PlayerEd";
  })) << "the name stays as typed";
  close_window();
}

// Pressed on the memory slider's handle and moved with XTest, as xdotool and some remote
// desktops move the pointer (no XInput2 raw motion), the handle follows and the memory is
// saved while the button is still held.
TEST_F(SettingsScreen, DraggingTheMemorySliderWithXTestSavesTheMemory) {
  const SettingsGeometry at{1.0};
  RgbaImage settings;
  ASSERT_NO_FATAL_FAILURE(settings = open_english_settings(at));
  const auto handle = find_memory_handle(settings, at);
  save_png(settings, screenshot_path("settings-memory-slider"));
  ASSERT_TRUE(handle.has_value()) << "no memory slider";
  const auto [x, y] = *handle;
  xdotool({"mousemove", std::to_string(x), std::to_string(y), "mousedown", "1"});
  // The track turns to the accent once a frame has seen the press on the handle.
  const auto pressed = display().wait_for_screen(
      [&](const RgbaImage& screen) {
        return colors_near(pixel_at(screen, at.content_left() + 4, y), accent, 6);
      },
      patience);
  EXPECT_TRUE(pressed.matched) << "the slider did not take the press";
  // 4096 MB lies at a fifth of the 2048 to 12288 MB track; 0.6 of 300 px further on is
  // about 8192 MB.
  xdotool({"mousemove", std::to_string(x + at.px(60)), std::to_string(y)});
  xdotool({"mousemove", std::to_string(x + at.px(120)), std::to_string(y)});
  const bool saved = wait_until_settings([](const nlohmann::json& json) {
    return json.value("ram_mb", 0) >= 7168 && json.value("ram_mb", 0) <= 9216;
  });
  xdotool({"mouseup", "1"});
  EXPECT_TRUE(saved) << read_whole_file(settings_file()).value_or("");
  close_window();
}

// The header line is the accent at alpha 127 in premultiplied form, brighter than its
// alpha: over what lies under it, (32,88,187) plus half of that.
TEST_F(SettingsScreen, HeaderLineIsThePremultipliedAccent) {
  const SettingsGeometry at{1.0};
  RgbaImage settings;
  ASSERT_NO_FATAL_FAILURE(settings = open_english_settings(at));
  const int x = at.content_left() + at.px(200);
  const Rgb under = pixel_at(settings, x, at.px(66));
  const Rgb line = pixel_at(settings, x, at.px(68));
  const Rgb expected = premultiplied_over({32, 88, 187}, 127, under);
  std::cout << "the header line is " << line << " over " << under << '\n';
  EXPECT_TRUE(colors_near(line, expected, 4)) << line << " instead of " << expected;
  close_window();
}

// In the 760 px column the account row moves the buttons that do not fit to a line of
// their own: with a Microsoft account, Sign out lies inside the view in the languages with
// the longest texts and in English with a 16-character name, and a click on it signs out.
struct AccountRowCase {
  std::string language;
  std::string name;
};

void PrintTo(const AccountRowCase& row, std::ostream* out) {
  *out << row.language << ", " << row.name;
}

std::string account_row_name(const ::testing::TestParamInfo<AccountRowCase>& row) {
  return row.param.language;
}

class AccountRow : public SettingsScreen, public ::testing::WithParamInterface<AccountRowCase> {};

TEST_P(AccountRow, SignOutIsInTheViewAndSignsOut) {
  const AccountRowCase& c = GetParam();
  const SettingsGeometry at{1.0};
  write_settings(c.language, at.zoom, "microsoft");
  ASSERT_NO_FATAL_FAILURE(store_sign_in(c.name));
  ASSERT_NO_FATAL_FAILURE(start(at.zoom));
  move_pointer_away();
  open_settings(at);
  // The same two buttons in two pictures in a row: the row's texts are drawn in their own
  // faces, which the first frame of a screen may not have baked yet.
  std::vector<ScreenBox> buttons;
  const auto settled = display().wait_for_screen(
      [&](const RgbaImage& screen) {
        auto found = account_row_buttons(screen, at);
        const bool same = found.size() == 2 && found == buttons;
        buttons = std::move(found);
        return same;
      },
      patience);
  save_png(settled.screen, screenshot_path("settings-account-row-" + c.language));
  ASSERT_TRUE(settled.matched) << "Switch account and Sign out, whole";
  for (const ScreenBox& button : buttons) {
    EXPECT_LE(button.right, at.content_right()) << "a button reaches past the column";
  }
  const ScreenBox& sign_out = buttons.back();
  click({sign_out.centre_x(), sign_out.centre_y()});
  const auto deadline = std::chrono::steady_clock::now() + patience;
  while (std::filesystem::exists(data_folder() / "account.json") &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(50ms);
  }
  EXPECT_FALSE(std::filesystem::exists(data_folder() / "account.json")) << "not signed out";
  close_window();
}

INSTANTIATE_TEST_SUITE_P(LongTexts, AccountRow,
                         ::testing::Values(AccountRowCase{"uk_ua", "Steve"},
                                           AccountRowCase{"ru_ru", "Steve"},
                                           AccountRowCase{"es_es", "Steve"},
                                           AccountRowCase{"fr_fr", "Steve"},
                                           AccountRowCase{"pt_pt", "Steve"},
                                           AccountRowCase{"en_us", "Abcdefghijklmnop"}),
                         account_row_name);

// The screen in three languages at two zoom levels, kept for people to look at: the
// header and the column are drawn whatever the language and zoom, and no widget is cut off
// at the column's edge, the account row's included (a Microsoft account with a name of the
// longest kind).
TEST_F(SettingsScreen, IsDrawnInEveryLanguageAtTwoZoomLevels) {
  ASSERT_NO_FATAL_FAILURE(store_sign_in("Abcdefghijklmnop"));
  for (const std::string language : {"en_us", "de_de", "uk_ua"}) {
    for (const double zoom : {1.0, 1.4}) {
      const SettingsGeometry at{zoom};
      const std::string name = "settings-" + language + "-zoom-" + (zoom == 1.0 ? "1.0" : "1.4");
      write_settings(language, zoom, "microsoft");
      move_pointer_away();
      ASSERT_NO_FATAL_FAILURE(start(zoom)) << name;
      const RgbaImage first = open_settings(at);
      // A later frame: the first one of a screen may draw a text size not baked yet in a
      // stand-in face.
      const auto settings = display().wait_for_screen(
          [&](const RgbaImage& screen) { return screen.pixels != first.pixels; }, 10s);
      save_png(settings.screen, screenshot_path(name));
      EXPECT_TRUE(find_picker(settings.screen, at).has_value()) << name << ": no language picker";
      EXPECT_EQ(widgets_past(settings.screen, at.content_left(), at.content_right()), 0u)
          << name << ": a widget is cut off at the column's edge";
      close_window();
    }
  }
}

}  // namespace
}  // namespace velka::test
