#pragma once

// What the tests of the launcher's main window share: starting it on the test's display with
// a data folder of its own, clicking with xdotool, and telling its screens apart.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "harness/gui_fixture.h"
#include "harness/run_process.h"
#include "harness/temp_dir.h"

namespace velka::test {

inline const std::string window_title = "Velka Client";

// How long a window may take to appear, draw or end: a working one takes seconds, the
// sanitizer build on a fully loaded machine many times that.
inline constexpr std::chrono::seconds patience{120};

inline std::filesystem::path screenshot_path(const std::string& name) {
  const std::filesystem::path folder = VELKA_SCREENSHOT_DIR;
  std::filesystem::create_directories(folder);
  return folder / (name + ".png");
}

// The file's text once it exists and is not empty; none when the timeout passes first.
inline std::optional<std::string> wait_for_file(const std::filesystem::path& path,
                                                std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    if (std::ifstream file{path}) {
      std::stringstream text;
      text << file.rdbuf();
      if (!text.str().empty()) return text.str();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return std::nullopt;
}

// The left edge of the launch button's outline on the full-screen window at `zoom`: the
// button is 0.3 of the logical width, within 360 to 560, centred.
inline int launch_outline_x(double zoom) {
  const double logical_width = std::clamp(0.3 * XDisplay::width / zoom, 360.0, 560.0);
  return static_cast<int>(std::lround(XDisplay::width / 2.0 - logical_width * zoom / 2));
}

// The home screen is drawn: a bright outline crosses the middle row at the launch
// button's left edge.
inline bool shows_launch_button(const RgbaImage& screen, double zoom) {
  const int edge = launch_outline_x(zoom);
  for (int x = edge - 4; x <= edge + 4; ++x) {
    const Rgb pixel = pixel_at(screen, x, XDisplay::height / 2);
    if (pixel.r > 170 && pixel.g > 170 && pixel.b > 170) return true;
  }
  return false;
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

  TempDir home_;
};

}  // namespace velka::test
