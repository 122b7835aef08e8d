#include <gtest/gtest.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <iostream>
#include <regex>
#include <sstream>
#include <thread>

#include "harness/gui_fixture.h"
#include "harness/launcher_probes.h"
#include "harness/run_process.h"
#include "harness/temp_dir.h"

namespace velka::test {
namespace {

const std::string& window_title = launcher_window_title;

// The centre of the one button drawn inside the window.
std::optional<std::pair<int, int>> find_button(const RgbaImage& screen,
                                               const WindowGeometry& window) {
  std::vector<ScreenBox> inside;
  for (const ScreenBox& box : outlined_boxes(screen, {38, 72, 140}, {13, 25, 56})) {
    if (box.left >= window.x && box.right < window.x + window.width && box.top >= window.y &&
        box.bottom < window.y + window.height) {
      inside.push_back(box);
    }
  }
  if (inside.size() != 1) return std::nullopt;
  return std::make_pair(inside.front().centre_x(), inside.front().centre_y());
}

// One of the CPUs this test may use, so that tests running side by side spread out.
int one_allowed_cpu() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return 0;
  std::vector<int> cpus;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (CPU_ISSET(cpu, &allowed)) cpus.push_back(cpu);
  }
  return cpus.empty() ? 0 : cpus[static_cast<std::size_t>(getpid()) % cpus.size()];
}

class LauncherWindow : public GuiTest {
 protected:
  CleanEnvironment environment(const std::string& lang = "en_US.UTF-8") {
    auto env = CleanEnvironment::for_home(home_);
    env.set("LANG", lang).set("SDL_AUDIODRIVER", "dummy");
    return display().apply_to(env);
  }
  std::unique_ptr<RunningProcess> start_launcher(const CleanEnvironment& env) {
    return std::make_unique<RunningProcess>(std::vector<std::string>{velka_executable().string()},
                                            env);
  }
  std::filesystem::path data_folder() { return home_.path() / "data"; }
  void xdotool(const std::vector<std::string>& arguments) {
    const auto result = display().xdotool(arguments);
    EXPECT_EQ(result.status.exit_code, 0) << result;
  }

  TempDir home_;
};

TEST_F(LauncherWindow, OpensFullScreenAndRecordsItsStartTime) {
  auto launcher = start_launcher(environment());
  ASSERT_TRUE(display().wait_for_window(window_title, patience, launcher->pid()))
      << launcher->stderr_text();
  const auto start_time = wait_for_file(data_folder() / "logs" / "launcher-start.txt", patience);
  ASSERT_TRUE(start_time.has_value());
  EXPECT_TRUE(std::regex_match(*start_time, std::regex("[0-9]+\n"))) << *start_time;

  const auto geometry = display().wait_for_window_size(window_title, XDisplay::width,
                                                       XDisplay::height, patience, launcher->pid());
  ASSERT_TRUE(geometry.has_value());
  EXPECT_EQ(geometry->x, 0);
  EXPECT_EQ(geometry->y, 0);
  EXPECT_EQ(geometry->width, XDisplay::width);
  EXPECT_EQ(geometry->height, XDisplay::height);
  const auto shown = display().wait_for_screen(
      [](const RgbaImage& screen) { return shows_launch_button(screen, 1.0); }, patience);
  save_png(shown.screen, screenshot_path("main-window-en"));
  EXPECT_TRUE(shown.matched) << "the home screen is drawn";

  ASSERT_TRUE(display().close_window_politely(window_title, launcher->pid()));
  const auto status = launcher->wait_for_exit(patience);
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(status->exit_code, 0) << launcher->stderr_text();
}

TEST_F(LauncherWindow, DrawsTheBackgroundInRussianAtALargerZoom) {
  std::filesystem::create_directories(data_folder());
  std::ofstream(data_folder() / "vkclient.json") << R"({"ui_scale": 1.4, "language": "ru_ru"})";
  auto launcher = start_launcher(environment());
  ASSERT_TRUE(display().wait_for_window(window_title, patience, launcher->pid()))
      << launcher->stderr_text();
  ASSERT_TRUE(wait_for_file(data_folder() / "logs" / "launcher-start.txt", patience).has_value());
  const auto shown = display().wait_for_screen(
      [](const RgbaImage& screen) { return shows_launch_button(screen, 1.4); }, patience);
  save_png(shown.screen, screenshot_path("main-window-ru-zoom-1.4"));
  EXPECT_TRUE(shown.matched) << "the home screen is drawn";

  ASSERT_TRUE(display().close_window_politely(window_title, launcher->pid()));
  const auto status = launcher->wait_for_exit(patience);
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(status->exit_code, 0) << launcher->stderr_text();
}

// A pipe that no one writes to as the game's options.txt is a file the window cannot read:
// it draws its home screen, closes when asked (giving the single-instance lock back) and
// leaves the pipe as it was.
TEST_F(LauncherWindow, StartsAndClosesWithAPipeAsTheGamesOptionsFile) {
  std::filesystem::create_directories(data_folder());
  const auto options = data_folder() / "options.txt";
  ASSERT_EQ(::mkfifo(options.c_str(), 0600), 0);
  auto launcher = start_launcher(environment());
  ASSERT_TRUE(display().wait_for_window(window_title, patience, launcher->pid()))
      << launcher->stderr_text();
  const auto shown = display().wait_for_screen(
      [](const RgbaImage& screen) { return shows_launch_button(screen, 1.0); }, patience);
  EXPECT_TRUE(shown.matched) << "the home screen is drawn";

  ASSERT_TRUE(display().close_window_politely(window_title, launcher->pid()));
  const auto status = launcher->wait_for_exit(patience);
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(status->exit_code, 0) << launcher->stderr_text();
  EXPECT_TRUE(std::filesystem::is_fifo(std::filesystem::symlink_status(options)));
}

// The notice speaks the session's language; its Close button and the window's own close
// both end only the notice.
TEST_F(LauncherWindow, SecondStartShowsTheNoticeAndTheFirstGoesOn) {
  auto first = start_launcher(environment());
  ASSERT_TRUE(display().wait_for_window(window_title, patience, first->pid()))
      << first->stderr_text();

  const std::vector<std::pair<std::string, bool>> starts = {
      {"en_US.UTF-8", false}, {"de_DE.UTF-8", true}, {"uk_UA.UTF-8", false}};
  for (const auto& [lang, close_by_button] : starts) {
    // Away from where the notice opens, so its button is not drawn hovered.
    xdotool({"mousemove", "0", "0"});
    auto notice = start_launcher(environment(lang));
    ASSERT_TRUE(display().wait_for_window(window_title, patience, notice->pid()))
        << notice->stderr_text();
    const auto geometry =
        display().wait_for_window_size(window_title, 520, 200, patience, notice->pid());
    ASSERT_TRUE(geometry.has_value());
    EXPECT_EQ(geometry->width, 520);
    EXPECT_EQ(geometry->height, 200);
    const auto drawn = display().wait_for_screen(
        [&](const RgbaImage& screen) { return find_button(screen, *geometry).has_value(); },
        patience);
    save_png(drawn.screen, screenshot_path("notice-window-" + lang.substr(0, 2)));
    ASSERT_TRUE(drawn.matched) << "no Close button drawn";
    if (close_by_button) {
      const auto button = find_button(drawn.screen, *geometry);
      xdotool({"mousemove", std::to_string(button->first), std::to_string(button->second), "click",
               "1"});
    } else {
      ASSERT_TRUE(display().close_window_politely(window_title, notice->pid()));
    }
    const auto status = notice->wait_for_exit(patience);
    ASSERT_TRUE(status.has_value()) << lang;
    EXPECT_EQ(status->exit_code, 0) << notice->stderr_text();
    EXPECT_FALSE(first->wait_for_exit(0ms).has_value()) << "the first launcher goes on";
  }
  ASSERT_TRUE(display().close_window_politely(window_title, first->pid()));
  EXPECT_TRUE(first->wait_for_exit(patience).has_value());
}

// The window's lock is never waited on nor taken through a link: a FIFO at its name, or a
// link leading out of the data folder, fails it, and the notice shows as for a lock held.
TEST_F(LauncherWindow, ALockThatCannotBeTakenShowsTheNotice) {
  const auto outside = home_.path() / "outside" / "planted.lock";
  struct Case {
    std::string name;
    std::function<void(const std::filesystem::path&)> make;
  };
  const Case cases[] = {
      {"a FIFO", [](const auto& lock) { ASSERT_EQ(::mkfifo(lock.c_str(), 0600), 0); }},
      {"a link out of the data folder",
       [&](const auto& lock) { std::filesystem::create_symlink(outside, lock); }},
  };
  std::filesystem::create_directories(outside.parent_path());
  std::filesystem::create_directories(data_folder());
  const auto lock = data_folder() / "launcher.lock";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(lock);
    c.make(lock);
    const auto started = std::chrono::steady_clock::now();
    auto notice = start_launcher(environment());
    const auto geometry =
        display().wait_for_window_size(window_title, 520, 200, patience, notice->pid());
    // At the deadline it gives whatever window there is, such as the launcher's own.
    const bool notice_shown = geometry && geometry->width == 520 && geometry->height == 200;
    EXPECT_TRUE(notice_shown) << notice->stderr_text();
    if (!notice_shown) continue;  // the other cases are still tried
    std::cout << "launcher.lock as " << c.name << ": the notice after "
              << std::chrono::duration_cast<std::chrono::milliseconds>(
                     std::chrono::steady_clock::now() - started)
                     .count()
              << " ms\n";
    ASSERT_TRUE(display().close_window_politely(window_title, notice->pid()));
    const auto status = notice->wait_for_exit(patience);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(status->exit_code, 0) << notice->stderr_text();
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(outside)));
  }
  EXPECT_TRUE(std::filesystem::is_symlink(lock));
}

// The home screen in three languages and two zoom levels; the gear opens SETTINGS (which
// hides the launch button) and ESC closes it again.
TEST_F(LauncherWindow, HomeScreenOpensAndClosesSettingsInEveryLanguage) {
  struct Case {
    std::string language;
    double zoom;
  };
  const Case cases[] = {{"en_us", 1.0}, {"de_de", 1.0}, {"uk_ua", 1.0},
                        {"en_us", 1.4}, {"de_de", 1.4}, {"uk_ua", 1.4}};
  for (const Case& c : cases) {
    const std::string name = "home-" + c.language + "-zoom-" + (c.zoom == 1.0 ? "1.0" : "1.4");
    std::filesystem::create_directories(data_folder());
    std::ofstream(data_folder() / "vkclient.json")
        << "{\"ui_scale\": " << c.zoom << ", \"language\": \"" << c.language << "\"}";
    xdotool({"mousemove", "0", "0"});
    auto launcher = start_launcher(environment());
    ASSERT_TRUE(display().wait_for_window(window_title, patience, launcher->pid()))
        << launcher->stderr_text();
    const auto home = display().wait_for_screen(
        [&](const RgbaImage& screen) { return shows_launch_button(screen, c.zoom); }, patience);
    save_png(home.screen, screenshot_path(name));
    ASSERT_TRUE(home.matched) << name << ": no launch button drawn\n" << launcher->stderr_text();

    const auto [gear_x, gear_y] = gear_centre(c.zoom);
    EXPECT_TRUE(display().click_at(gear_x, gear_y));
    const auto settings = display().wait_for_screen(
        [&](const RgbaImage& screen) { return !shows_launch_button(screen, c.zoom); }, patience);
    EXPECT_TRUE(settings.matched) << name << ": the gear did not open SETTINGS";

    xdotool({"key", "Escape"});
    const auto back = display().wait_for_screen(
        [&](const RgbaImage& screen) { return shows_launch_button(screen, c.zoom); }, patience);
    EXPECT_TRUE(back.matched) << name << ": ESC did not close SETTINGS";

    ASSERT_TRUE(display().close_window_politely(window_title, launcher->pid()));
    const auto status = launcher->wait_for_exit(patience);
    ASSERT_TRUE(status.has_value()) << name;
    EXPECT_EQ(status->exit_code, 0) << launcher->stderr_text();
  }
}

// On one core with the software renderer on one thread a frame takes longer than the frame
// interval, and the focused window asks for the next frame at once: the window manager's
// close request and SIGTERM must still end it. The fault this guards against was a window
// that never ended, so the wait is long enough for a fully loaded machine.
TEST_F(LauncherWindow, EndsWhenAskedWhileItsFramesAreSlow) {
  enum class Ask { close_politely, terminate };
  for (const Ask ask : {Ask::close_politely, Ask::terminate}) {
    auto env = environment();
    env.set("LP_NUM_THREADS", "1");
    RunningProcess launcher(
        {"taskset", "-c", std::to_string(one_allowed_cpu()), velka_executable().string()}, env);
    ASSERT_TRUE(display().wait_for_window(window_title, patience, launcher.pid()))
        << launcher.stderr_text();
    const auto drawn = [](const RgbaImage& screen) { return shows_launch_button(screen, 1.0); };
    ASSERT_TRUE(display().wait_for_screen(drawn, patience).matched) << launcher.stderr_text();

    if (ask == Ask::close_politely) {
      ASSERT_TRUE(display().close_window_politely(window_title, launcher.pid()));
    } else {
      launcher.terminate();
    }
    const auto status = launcher.wait_for_exit(patience);
    ASSERT_TRUE(status.has_value())
        << (ask == Ask::close_politely ? "close" : "SIGTERM") << " was not heard\n"
        << launcher.stderr_text();
    EXPECT_EQ(status->exit_code, 0) << launcher.stderr_text();
  }
}

}  // namespace
}  // namespace velka::test
