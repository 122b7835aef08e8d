// The launcher window's screens as a player meets them: the real window process under
// Xvfb, driven with xdotool, installing a fixture setup from a loopback server and starting
// the stand-in game as its Java program.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "harness/gui_fixture.h"
#include "harness/launcher_probes.h"
#include "harness/run_process.h"
#include "harness/temp_dir.h"
#include "install/install_check.h"
#include "install/installer.h"
#include "settings/config.h"
#include "tools/make_install_fixture.h"

namespace velka::test {
namespace {

namespace fs = std::filesystem;

const fs::path fake_java = fs::path(VELKA_SOURCE_DIR) / "tests" / "tools" / "fake_java.sh";

// How long a launcher asked to close is given to end before it is asked again.
constexpr std::chrono::seconds close_grace{10};

std::string read_file(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// How a screen is looked at: the UI language and the zoom, and how the player presses
// LAUNCH (a click, or Enter).
struct Look {
  std::string language;
  double zoom = 1.0;
  bool press_with_enter = false;

  std::string name() const {
    return language + "-zoom-" + (zoom == 1.0 ? std::string("1.0") : std::string("1.4"));
  }
};

void PrintTo(const Look& look, std::ostream* out) {
  *out << look.name() << (look.press_with_enter ? ", Enter" : ", click");
}

const Look looks[] = {{"en_us", 1.0, false}, {"de_de", 1.0, true},  {"uk_ua", 1.0, false},
                      {"en_us", 1.4, true},  {"de_de", 1.4, false}, {"uk_ua", 1.4, true}};

std::string look_name(const ::testing::TestParamInfo<Look>& info) {
  std::string name = info.param.name();
  std::replace_if(
      name.begin(), name.end(), [](char c) { return !std::isalnum(c); }, '_');
  return name;
}

// Requests past the first few wait until released (or until the test's patience ends).
class HeldRequests {
 public:
  explicit HeldRequests(int answered_at_once) : left_(answered_at_once) {}

  void answer_or_wait() {
    std::unique_lock lock(mutex_);
    if (left_ > 0) {
      --left_;
      return;
    }
    ++waiting_;
    released_changed_.wait_for(lock, patience, [&] { return released_; });
  }
  bool waiting() {
    const std::lock_guard lock(mutex_);
    return waiting_ > 0;
  }
  void release() {
    const std::lock_guard lock(mutex_);
    released_ = true;
    released_changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable released_changed_;
  int left_;
  int waiting_ = 0;
  bool released_ = false;
};

// A player's folders, the fixture's server, the stand-in game's record and the files that
// hold the game in one state until the test has looked (see tests/tools/stand_in_game.cpp).
class WindowFlow : public GuiTest {
 protected:
  explicit WindowFlow(Look look)
      : look_(std::move(look)), server_(window_fixture_shape(fake_java)) {
    config_ = default_config();
    config_.username = "Tester";
    config_.java_path = VELKA_STAND_IN_GAME;
    config_.language = look_.language;
    config_.ui_scale = static_cast<float>(look_.zoom);
  }

  fs::path data() const { return home_.path() / "data"; }
  fs::path record() const { return home_.path() / "stand-in-game.txt"; }
  fs::path gate(const std::string& name) const { return home_.path() / ("gate-" + name); }
  double zoom() const { return look_.zoom; }
  InstallFixtureServer& server() { return server_; }
  Config& config() { return config_; }

  // What a finished install leaves, done here before the window starts.
  void install_beforehand() {
    InstallProgress progress;
    const Status installed =
        run_install(config_, progress, false, server_.fixture().context(data()));
    ASSERT_TRUE(installed.ok()) << installed.error();
    config_.installed = install_stamp(config_, server_.fixture().mods);
  }

  CleanEnvironment environment() {
    auto env = CleanEnvironment::for_home(home_);
    env.set("SDL_AUDIODRIVER", "dummy")
        .set("STAND_IN_RECORD", record().string())
        .set("STAND_IN_LIMIT_MS", "300000");
    return display().apply_to(env);
  }

  std::unique_ptr<RunningProcess> start_window(const CleanEnvironment& env) {
    std::filesystem::create_directories(data());
    save_settings(config_, data() / "vkclient.json");
    display().xdotool({"mousemove", "0", "0"});
    auto window = std::make_unique<RunningProcess>(
        std::vector<std::string>{VELKA_WINDOW_FIXTURE_CHILD, server_.fixture().url(""),
                                 fake_java.string()},
        env);
    EXPECT_TRUE(display().wait_for_window(launcher_window_title, patience, window->pid()))
        << window->stderr_text();
    return window;
  }

  bool recorded(const std::string& event) const {
    return read_file(record()).find(event + "\n") != std::string::npos;
  }
  bool wait_for_record(const std::string& event) const {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (!recorded(event)) {
      if (std::chrono::steady_clock::now() >= deadline) return false;
      std::this_thread::sleep_for(50ms);
    }
    return true;
  }
  void open_gate(const std::string& name) const { std::ofstream(gate(name)) << "open\n"; }

  void press_launch() {
    if (look_.press_with_enter) {
      EXPECT_EQ(display().xdotool({"key", "Return"}).status.exit_code, 0);
    } else {
      EXPECT_TRUE(display().click_at(XDisplay::width / 2, XDisplay::height / 2));
    }
  }

  // Waits for the screen `wanted` looks for and keeps its picture as `shot`.
  bool see(const std::string& shot, const std::function<bool(const RgbaImage&)>& wanted) {
    const auto seen = display().wait_for_screen(wanted, patience);
    save_png(seen.screen, screenshot_path("flow-" + shot + "-" + look_.name()));
    return seen.matched;
  }

  // After a handed-over game has ended, the launcher may still hide itself before it shows
  // itself again, and a close asked for just before it hides goes with the hidden window:
  // ask, whenever its window is there to be asked, until the launcher has ended.
  void close_window(RunningProcess& window) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    for (;;) {
      if (display().close_window_politely(launcher_window_title, window.pid())) {
        if (const auto status = window.wait_for_exit(close_grace)) {
          EXPECT_EQ(status->exit_code, 0) << window.stderr_text();
          return;
        }
      } else {
        display().wait_for_window(launcher_window_title, 1s, window.pid());
      }
      ASSERT_LT(std::chrono::steady_clock::now(), deadline)
          << "the launcher never ended: " << window.stderr_text();
    }
  }

 private:
  Look look_;
  TempDir home_;
  InstallFixtureServer server_;
  Config config_;
};

// LAUNCH on an installed game held hidden by a pre-start: the LOADING screen until the game
// has loaded, the window away while the game is played, back with RUNNING while the game
// closes, and the home screen with the status line once the game has ended.
class LookedAtFlow : public WindowFlow, public ::testing::WithParamInterface<Look> {
 protected:
  LookedAtFlow() : WindowFlow(GetParam()) {}
};

class EnglishFlow : public WindowFlow {
 protected:
  EnglishFlow() : WindowFlow(looks[0]) {}
};

using LaunchFlow = LookedAtFlow;

TEST_P(LaunchFlow, HandsTheGameOverAndComesBackWhenItEnds) {
  config().preload = "on";
  install_beforehand();
  auto env = environment();
  env.set("STAND_IN_LOAD_UNTIL", gate("load").string())
      .set("STAND_IN_PLAY_UNTIL", gate("play").string())
      .set("STAND_IN_CLOSING_UNTIL", gate("closing").string());
  auto window = start_window(env);
  ASSERT_TRUE(wait_for_file(data() / "logs" / "launcher-start.txt", patience).has_value());

  // The install check found the game ready and the pre-start began loading it hidden.
  ASSERT_TRUE(wait_for_record("stdin pipe")) << window->stderr_text();
  EXPECT_TRUE(see("home-preparing", [&](const RgbaImage& screen) {
    return shows_launch_button(screen, zoom());
  })) << window->stderr_text();

  press_launch();
  ASSERT_TRUE(wait_for_record("line show")) << window->stderr_text();
  EXPECT_TRUE(see("loading",
                  [&](const RgbaImage& screen) { return shows_loading_spinner(screen, zoom()); }));

  open_gate("load");
  ASSERT_TRUE(wait_for_record("shown")) << read_file(record()) << window->stderr_text();
  EXPECT_TRUE(display().wait_for_window_gone(launcher_window_title, patience, window->pid()))
      << "the window hides while the game is played";
  const std::string last_launch = read_file(data() / "logs" / "last-launch.txt");
  EXPECT_TRUE(std::regex_match(last_launch, std::regex("handoff_ms \\d+\n"))) << last_launch;

  // The game closes: the window comes back while the game still runs.
  open_gate("play");
  ASSERT_TRUE(display().wait_for_window(launcher_window_title, patience, window->pid()));
  EXPECT_TRUE(see("running", [&](const RgbaImage& screen) {
    return shows_greyed_launch_button(screen, zoom()) && !shows_status_line(screen, zoom());
  }));
  EXPECT_FALSE(recorded("exit 0"));

  open_gate("closing");
  ASSERT_TRUE(wait_for_record("exit 0"));
  EXPECT_TRUE(see("game-closed", [&](const RgbaImage& screen) {
    return shows_launch_button(screen, zoom()) && shows_status_line(screen, zoom()) &&
           !shows_error_status_line(screen, zoom());
  })) << "the home screen says the game closed, as information";
  EXPECT_TRUE(fs::exists(data() / "logs" / "startup-time.txt"));
  const std::string game_log = read_file(data() / "logs" / "vkclient-latest.log");
  EXPECT_NE(game_log.find("stand-in game output"), std::string::npos) << game_log;

  close_window(*window);
}

INSTANTIATE_TEST_SUITE_P(Looks, LaunchFlow, ::testing::ValuesIn(looks), look_name);

// LAUNCH on a game that is not installed yet: the install runs with its stage and
// percentage under the button and its bar, and the game starts when it has finished.
using InstallFlow = LookedAtFlow;

TEST_P(InstallFlow, InstallsFromTheHomeScreenAndThenPlays) {
  // The first few asset objects are answered; the rest wait until the test has looked, so
  // the bar stands part of the way.
  const auto held = std::make_shared<HeldRequests>(5);
  server().on_request([held](const std::string& path) {
    if (path.starts_with("/objects/")) held->answer_or_wait();
  });

  auto env = environment();
  env.set("STAND_IN_PLAY_MS", "100");
  auto window = start_window(env);
  EXPECT_TRUE(see("home-install", [&](const RgbaImage& screen) {
    return shows_launch_button(screen, zoom());
  })) << window->stderr_text();
  EXPECT_FALSE(fs::exists(data() / "runtime" / "jre" / "bin" / "java"));

  press_launch();
  const bool bar_shown = see("installing", [&](const RgbaImage& screen) {
    return held->waiting() && shows_install_bar(screen, zoom());
  });
  held->release();
  EXPECT_TRUE(bar_shown) << "the progress bar stands part of the way";

  // Play follows the install: the game is started, shown and played.
  ASSERT_TRUE(wait_for_record("line show")) << window->stderr_text();
  ASSERT_TRUE(wait_for_record("exit 0"));
  const fs::path java = data() / "runtime" / "jre" / "bin" / "java";
  EXPECT_TRUE(fs::exists(java));
  EXPECT_EQ(fs::status(java).permissions() & fs::perms::owner_exec, fs::perms::owner_exec);
  for (const ModEntry& mod : server().fixture().mods) {
    if (!mod_selected(config(), mod)) continue;
    EXPECT_EQ(fs::file_size(data() / "mods" / mod.file), mod.size) << mod.file;
  }
  for (const auto& [relative, bytes] : server().fixture().library_files()) {
    EXPECT_EQ(read_file(data() / "libraries" / relative), bytes) << relative;
  }
  const Config saved =
      load_settings(data() / "vkclient.json", [] { return std::optional<std::string>(); });
  EXPECT_EQ(saved.installed, install_stamp(saved, server().fixture().mods));
  EXPECT_TRUE(see("after-install-and-play", [&](const RgbaImage& screen) {
    return shows_launch_button(screen, zoom()) && shows_status_line(screen, zoom());
  }));

  close_window(*window);
}

INSTANTIATE_TEST_SUITE_P(Looks, InstallFlow, ::testing::ValuesIn(looks), look_name);

// ESC on the LOADING screen ends the waiting game and returns to the home screen; a new
// pre-start follows.
TEST_F(EnglishFlow, EscapeOnTheLoadingScreenCancelsAndPreStartsAgain) {
  config().preload = "on";
  install_beforehand();
  auto env = environment();
  env.set("STAND_IN_LOAD_UNTIL", gate("load").string());
  auto window = start_window(env);
  ASSERT_TRUE(wait_for_record("stdin pipe")) << window->stderr_text();
  ASSERT_TRUE(see("home-before-escape", [&](const RgbaImage& screen) {
    return shows_launch_button(screen, zoom());
  })) << window->stderr_text();

  press_launch();
  ASSERT_TRUE(wait_for_record("line show"));
  ASSERT_TRUE(see("loading-before-escape",
                  [&](const RgbaImage& screen) { return shows_loading_spinner(screen, zoom()); }));
  EXPECT_EQ(display().xdotool({"key", "Escape"}).status.exit_code, 0);
  EXPECT_TRUE(see("home-after-escape",
                  [&](const RgbaImage& screen) { return shows_launch_button(screen, zoom()); }));
  // The cancelled game was never shown; a new one is started hidden.
  const auto started_twice = [&] {
    const std::string text = read_file(record());
    return text.find("start pid=") != text.rfind("start pid=");
  };
  const auto deadline = std::chrono::steady_clock::now() + patience;
  while (!started_twice() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(50ms);
  }
  EXPECT_TRUE(started_twice()) << read_file(record());
  EXPECT_FALSE(recorded("shown"));

  close_window(*window);
}

// A game that ends with an error code leaves the error on the home screen, where it stays.
TEST_F(EnglishFlow, AGameThatFailsLeavesAnErrorOnTheHomeScreen) {
  config().preload = "off";
  config().open_logs_on_crash = false;
  install_beforehand();
  auto env = environment();
  env.set("STAND_IN_PLAY_MS", "100").set("STAND_IN_EXIT_CODE", "3");
  auto window = start_window(env);
  ASSERT_TRUE(see("home-before-failure", [&](const RgbaImage& screen) {
    return shows_launch_button(screen, zoom());
  })) << window->stderr_text();
  EXPECT_FALSE(fs::exists(record())) << "the pre-start is off";

  press_launch();
  ASSERT_TRUE(wait_for_record("exit 3")) << window->stderr_text();
  EXPECT_TRUE(recorded("shown"));
  EXPECT_TRUE(see("game-failed", [&](const RgbaImage& screen) {
    return shows_launch_button(screen, zoom()) && shows_error_status_line(screen, zoom());
  })) << "the home screen shows the exit code as an error";

  close_window(*window);
}

// The window holds the marker folder from its pre-start: a --handoff-test beside it refuses
// before it touches a marker, and LAUNCH still hands the hidden game over.
TEST_F(EnglishFlow, AHandOffTestBesideAPreStartedGameRefusesAndLeavesItAlone) {
  config().preload = "on";
  install_beforehand();
  auto env = environment();
  env.set("STAND_IN_PLAY_UNTIL", gate("play").string());
  auto window = start_window(env);
  ASSERT_TRUE(wait_for_record("ready")) << window->stderr_text();

  const ProcessResult refused = run_executable({"--handoff-test", "0"}, env);
  EXPECT_EQ(refused.status.exit_code, 2) << refused;
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(refused.err, "spawn: the hand-off folder " + (data() / ".handoff").string() +
                             " is in use by another game start\n");
  EXPECT_TRUE(fs::exists(data() / ".handoff" / "ready")) << "the hidden game's marker stays";

  ASSERT_TRUE(see("home-beside-handoff-test", [&](const RgbaImage& screen) {
    return shows_launch_button(screen, zoom()) && !shows_error_status_line(screen, zoom());
  }));
  press_launch();
  ASSERT_TRUE(wait_for_record("shown")) << read_file(record()) << window->stderr_text();
  open_gate("play");
  ASSERT_TRUE(wait_for_record("exit 0"));
  const std::string events = read_file(record());
  EXPECT_EQ(events.find("start pid="), events.rfind("start pid=")) << "one game only: " << events;
  close_window(*window);
}

// A --handoff-test holds the marker folder: the window's pre-start and LAUNCH say so in the
// status line instead of starting a game of their own.
TEST_F(EnglishFlow, APreStartBesideAHandOffTestSaysTheFolderIsInUse) {
  config().preload = "on";
  install_beforehand();
  auto env = environment();
  save_settings(config(), data() / "vkclient.json");
  CleanEnvironment cli_env = env;
  cli_env.set("STAND_IN_LOAD_UNTIL", gate("load").string()).set("STAND_IN_PLAY_MS", "100");
  RunningProcess handoff_test({velka_executable().string(), "--handoff-test", "0"}, cli_env);
  ASSERT_TRUE(wait_for_record("stdin pipe")) << handoff_test.stderr_text();

  auto window = start_window(env);
  ASSERT_TRUE(see("home-folder-in-use", [&](const RgbaImage& screen) {
    return shows_launch_button(screen, zoom()) && shows_error_status_line(screen, zoom());
  })) << window->stderr_text();
  press_launch();
  EXPECT_TRUE(see("launch-folder-in-use", [&](const RgbaImage& screen) {
    return shows_launch_button(screen, zoom()) && shows_error_status_line(screen, zoom()) &&
           !shows_loading_spinner(screen, zoom());
  }));
  const std::string events = read_file(record());
  EXPECT_EQ(events.find("start pid="), events.rfind("start pid=")) << "one game only: " << events;

  open_gate("load");
  const std::optional<ExitStatus> ended = handoff_test.wait_for_exit(patience);
  ASSERT_TRUE(ended.has_value());
  EXPECT_EQ(ended->exit_code, 0) << handoff_test.stdout_text() << handoff_test.stderr_text();
  close_window(*window);
}

// --- SETTINGS ---------------------------------------------------------------------------

constexpr Rgb outline_colour{38, 72, 140};
constexpr Rgb widget_fill{13, 25, 56};

// The SETTINGS screen: the cyan bar under its title, at the content column's left edge.
bool shows_settings(const RgbaImage& screen, double zoom) {
  const int left =
      static_cast<int>(std::lround(std::max(0.06 * XDisplay::width / zoom, 28.0) * zoom)) + 10;
  const int y = static_cast<int>(std::lround(68.5 * zoom));
  int cyan = 0;
  for (int x = left; x < left + 40; ++x) {
    if (colors_near(pixel_at(screen, x, y), {43, 217, 255}, 12)) ++cyan;
  }
  return cyan >= 30 && !shows_launch_button(screen, zoom);
}

// The boxes of one row of buttons: those whose tops lie within a few pixels of each other.
std::vector<std::vector<ScreenBox>> box_rows(const std::vector<ScreenBox>& boxes) {
  std::vector<std::vector<ScreenBox>> rows;
  for (const ScreenBox& box : boxes) {
    if (!rows.empty() && std::abs(rows.back().front().top - box.top) <= 3) {
      rows.back().push_back(box);
    } else {
      rows.push_back({box});
    }
  }
  return rows;
}

// The end of the SETTINGS screen's content, scrolled into view: the row of buttons with
// Performance, Logs and Quit last; above it the rows "Verify files", "Open game folder" and
// "Open logs", "Open mods folder". The box `rows_up` rows above the last row, at `index` in
// its row; none while not in view.
std::optional<ScreenBox> box_above_the_end(const RgbaImage& screen, std::size_t rows_up,
                                           std::size_t index) {
  const auto rows = box_rows(outlined_boxes(screen, outline_colour, widget_fill, 100));
  for (std::size_t i = rows.size(); i-- > rows_up;) {
    if (rows[i].size() >= 3 && rows[i - 1].size() == 2 && rows[i - 2].size() == 2) {
      if (rows[i - rows_up].size() <= index) return std::nullopt;
      return rows[i - rows_up][index];
    }
  }
  return std::nullopt;
}

std::optional<ScreenBox> verify_button(const RgbaImage& screen) {
  return box_above_the_end(screen, 2, 0);
}

// The offline name's field: the last box of the account row, the first row of boxes, which
// reads as two: the two kinds of account not chosen (sharing an edge, they make one box),
// then the field. None in a frame drawn before the screen's own fonts were baked, whose
// stand-in fonts may lay the row out wider and push the field to a row of its own.
std::optional<ScreenBox> name_field(const RgbaImage& screen) {
  const auto rows = box_rows(outlined_boxes(screen, outline_colour, widget_fill, 100));
  if (rows.empty() || rows.front().size() != 2) return std::nullopt;
  return rows.front().back();
}

// The INSTALLING overlay's Cancel: the one button left undimmed in front of the backdrop.
std::optional<ScreenBox> cancel_button(const RgbaImage& screen) {
  const auto boxes = outlined_boxes(screen, outline_colour, widget_fill);
  if (boxes.size() != 1) return std::nullopt;
  return boxes.front();
}

// Pixels of the SETTINGS screen's error colour: its status line holds an error.
bool shows_settings_error(const RgbaImage& screen) {
  int red = 0;
  for (int y = 0; y < XDisplay::height; y += 1) {
    for (int x = 0; x < XDisplay::width / 2; x += 1) {
      const Rgb pixel = pixel_at(screen, x, y);
      if (pixel.r > 200 && pixel.g < 140 && pixel.b < 140) ++red;
    }
  }
  return red >= 40;
}

class SettingsFlow : public LookedAtFlow {
 protected:
  void open_settings() {
    const auto [x, y] = gear_centre(zoom());
    EXPECT_TRUE(display().click_at(x, y));
  }
  // Scrolls the content column to its end, until `wanted` finds what it looks for.
  std::optional<ScreenBox> scroll_to_end(
      const std::function<std::optional<ScreenBox>(const RgbaImage&)>& wanted) {
    const int column_x = static_cast<int>(XDisplay::width * 0.3);
    display().xdotool(
        {"mousemove", std::to_string(column_x), std::to_string(XDisplay::height / 2)});
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (std::chrono::steady_clock::now() < deadline) {
      display().xdotool({"click", "--repeat", "10", "--delay", "20", "5"});
      const RgbaImage screen = display().screenshot();
      if (const auto found = wanted(screen)) {
        // Away from the buttons, so none is drawn hovered when it is looked for again.
        display().xdotool({"mousemove", "0", std::to_string(XDisplay::height / 2)});
        return found;
      }
    }
    return std::nullopt;
  }
};

// A deep verify from SETTINGS shows the INSTALLING overlay for as long as it runs; Cancel ends
// it, the overlay goes and the status line says why, and no file is left half written.
// At zoom 1.4 the SETTINGS screen's fields and buttons are not yet found by their outlines.
using VerifyFlow = SettingsFlow;

TEST_P(VerifyFlow, VerifyShowsTheInstallingOverlayAndCancelEndsIt) {
  config().preload = "off";
  install_beforehand();
  // Asset objects gone from the folder are fetched again; the third one waits.
  std::vector<fs::path> removed;
  for (const auto& entry : fs::recursive_directory_iterator(data() / "assets" / "objects")) {
    if (entry.is_regular_file() && removed.size() < 10) removed.push_back(entry.path());
  }
  for (const fs::path& path : removed) fs::remove(path);
  const auto held = std::make_shared<HeldRequests>(2);
  server().on_request([held](const std::string& path) {
    if (path.starts_with("/objects/")) held->answer_or_wait();
  });

  auto window = start_window(environment());
  EXPECT_TRUE(see("settings-home", [&](const RgbaImage& screen) {
    return shows_launch_button(screen, zoom());
  })) << window->stderr_text();
  open_settings();
  EXPECT_TRUE(
      see("settings", [&](const RgbaImage& screen) { return shows_settings(screen, zoom()); }));
  const std::optional<ScreenBox> verify = scroll_to_end(verify_button);
  save_png(display().screenshot(), screenshot_path("flow-settings-end-" + GetParam().name()));
  ASSERT_TRUE(verify.has_value()) << "no Verify files button";
  EXPECT_TRUE(display().click_at(verify->centre_x(), verify->centre_y()));

  std::optional<ScreenBox> cancel;
  EXPECT_TRUE(see("installing-overlay", [&](const RgbaImage& screen) {
    cancel = cancel_button(screen);
    return held->waiting() && cancel.has_value();
  })) << "the overlay shows while the verify waits for the server";
  if (cancel) {
    EXPECT_TRUE(display().click_at(cancel->centre_x(), cancel->centre_y()));
  }
  EXPECT_TRUE(see("after-cancel", [&](const RgbaImage& screen) {
    return shows_settings(screen, zoom()) && !cancel_button(screen).has_value() &&
           shows_settings_error(screen);
  })) << "the overlay goes and the status line shows the failure";
  held->release();

  // Every file is whole: none half written, the ones fetched again complete.
  for (const auto& entry : fs::recursive_directory_iterator(data())) {
    EXPECT_NE(entry.path().extension(), ".part") << entry.path();
  }
  for (const auto& [relative, bytes] : server().fixture().library_files()) {
    EXPECT_EQ(read_file(data() / "libraries" / relative), bytes) << relative;
  }
  for (const fs::path& path : removed) {
    if (!fs::exists(path)) continue;
    const std::string relative = fs::relative(path, data() / "assets").generic_string();
    EXPECT_EQ(read_file(path), *server().fixture().served("/" + relative)) << relative;
  }

  close_window(*window);
}

// The gear opens SETTINGS; the offline name is saved as it is typed, and closing the screen
// restarts the hidden game, whose command line the name changes, and returns home.
TEST_P(SettingsFlow, AChangedNameIsSavedAndClosingRestartsTheHiddenGame) {
  config().preload = "on";
  install_beforehand();
  auto window = start_window(environment());
  ASSERT_TRUE(wait_for_record("stdin pipe")) << window->stderr_text();
  EXPECT_TRUE(see("name-home", [&](const RgbaImage& screen) {
    return shows_launch_button(screen, zoom());
  })) << window->stderr_text();

  open_settings();
  std::optional<ScreenBox> field;
  ASSERT_TRUE(see("name-settings", [&](const RgbaImage& screen) {
    field = name_field(screen);
    return shows_settings(screen, zoom()) && field.has_value();
  })) << "no name field";
  EXPECT_TRUE(display().click_at(field->centre_x(), field->centre_y()));
  EXPECT_EQ(display().xdotool({"key", "--delay", "40", "End"}).status.exit_code, 0);
  EXPECT_EQ(
      display().xdotool({"key", "--repeat", "20", "--delay", "40", "BackSpace"}).status.exit_code,
      0);
  // Only letters, digits and "_" are kept.
  EXPECT_EQ(display().xdotool({"type", "--delay", "40", "--", "-Steve 2"}).status.exit_code, 0);
  const auto saved_name = [&] {
    return load_settings(data() / "vkclient.json", [] { return std::optional<std::string>(); })
        .username;
  };
  const auto deadline = std::chrono::steady_clock::now() + patience;
  while (saved_name() != "Steve2" && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(50ms);
  }
  EXPECT_EQ(saved_name(), "Steve2");
  save_png(display().screenshot(), screenshot_path("flow-name-typed-" + GetParam().name()));

  // The close cross, 44 px in from the top right corner, 40 px down.
  EXPECT_TRUE(display().click_at(XDisplay::width - static_cast<int>(std::lround(44 * zoom())),
                                 static_cast<int>(std::lround(40 * zoom()))));
  EXPECT_TRUE(see("name-closed",
                  [&](const RgbaImage& screen) { return shows_launch_button(screen, zoom()); }));
  EXPECT_TRUE(wait_for_record("arg Steve2")) << read_file(record());

  close_window(*window);
}

INSTANTIATE_TEST_SUITE_P(Looks, SettingsFlow, ::testing::Values(looks[0], looks[1], looks[2]),
                         look_name);
INSTANTIATE_TEST_SUITE_P(Looks, VerifyFlow, ::testing::Values(looks[0], looks[1], looks[2]),
                         look_name);

}  // namespace
}  // namespace velka::test
