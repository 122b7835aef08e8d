#pragma once

// Shared by the window runner's tests: the demo application (tests/tools/ui_demo.cpp) on a
// private display, its event log and its screenshots.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "harness/gui_fixture.h"
#include "harness/run_process.h"
#include "harness/temp_dir.h"
#include "harness/x_display.h"
#include "util/png.h"

namespace velka::test {

using namespace std::chrono_literals;

inline const std::string dejavu_face = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline const std::string orbitron_face =
    std::string(VELKA_SOURCE_DIR) +
    "/assets/fonts/node_modules/@expo-google-fonts/orbitron/900Black/Orbitron_900Black.ttf";

// The demo on the test's display, its home and event log in a folder of its own.
class DemoRun {
 public:
  DemoRun(const XDisplay& display, std::vector<std::string> arguments) {
    CleanEnvironment env = CleanEnvironment::for_home(root_);
    display.apply_to(env);
    arguments.insert(arguments.begin(), {VELKA_UI_DEMO, "--log", log_file().string()});
    process_ = std::make_unique<RunningProcess>(arguments, env);
  }

  RunningProcess& process() { return *process_; }
  std::filesystem::path log_file() const { return root_.path() / "events.log"; }

  std::vector<std::string> log_lines() const {
    std::ifstream stream(log_file());
    std::vector<std::string> lines;
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
  }

  // Whether the log holds a line starting with `prefix` (`count` of them) before the
  // timeout; the demo writes its lines as events happen.
  bool wait_for_log(const std::string& prefix, std::chrono::milliseconds timeout,
                    std::size_t count = 1) const {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      const auto lines = log_lines();
      const auto seen = std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
        return line.starts_with(prefix);
      });
      if (static_cast<std::size_t>(seen) >= count) return true;
      if (std::chrono::steady_clock::now() >= deadline) return false;
      std::this_thread::sleep_for(20ms);
    }
  }

  // What a failed expectation should show: the log and the demo's own error output.
  std::string story() const {
    std::string text = "log:\n";
    for (const auto& line : log_lines()) text += "  " + line + "\n";
    return text + "stderr:\n" + process_->stderr_text();
  }

 private:
  TempDir root_;
  std::unique_ptr<RunningProcess> process_;
};

// Runs the demo until it has taken its own screenshot, closes it and returns the picture.
inline std::optional<RgbaImage> demo_screenshot(const XDisplay& display,
                                                std::vector<std::string> arguments,
                                                const std::string& title) {
  const TempDir folder;
  const auto file = folder.path() / "screenshot.png";
  arguments.insert(arguments.end(), {"--title", title, "--screenshot", file.string()});
  DemoRun demo(display, arguments);
  EXPECT_TRUE(demo.wait_for_log("screenshot", 20s)) << demo.story();
  std::ifstream stream(file, std::ios::binary);
  const std::vector<unsigned char> encoded{std::istreambuf_iterator<char>(stream), {}};
  display.close_window_politely(title, demo.process().pid());
  const auto status = demo.process().wait_for_exit(10s);
  EXPECT_TRUE(status && status->exit_code == 0) << demo.story();
  return decode_rgba(encoded);
}

// The smallest rectangle holding every pixel that differs from the background.
struct InkBox {
  std::uint32_t left = 0, top = 0, right = 0, bottom = 0;  // right and bottom exclusive
};

inline std::optional<InkBox> ink_box(const RgbaImage& image, Rgb background) {
  std::optional<InkBox> box;
  for (std::uint32_t y = 0; y < image.height; ++y) {
    for (std::uint32_t x = 0; x < image.width; ++x) {
      if (colors_near(pixel_at(image, x, y), background, 0)) continue;
      if (!box) box = InkBox{x, y, x + 1, y + 1};
      box->left = std::min(box->left, x);
      box->top = std::min(box->top, y);
      box->right = std::max(box->right, x + 1);
      box->bottom = std::max(box->bottom, y + 1);
    }
  }
  return box;
}

// The inked part of the picture, so that two drawings can be compared wherever they lie.
inline RgbaImage ink(const RgbaImage& image, Rgb background) {
  const auto box = ink_box(image, background);
  if (!box) return {};
  RgbaImage cropped{box->right - box->left, box->bottom - box->top, {}};
  for (std::uint32_t y = box->top; y < box->bottom; ++y) {
    const auto row = image.pixels.begin() + (std::size_t{y} * image.width + box->left) * 4;
    cropped.pixels.insert(cropped.pixels.end(), row, row + std::size_t{cropped.width} * 4);
  }
  return cropped;
}

inline bool same_pixels(const RgbaImage& a, const RgbaImage& b) {
  return a.width == b.width && a.height == b.height && a.pixels == b.pixels;
}

// Kept with the other window tests' screenshots, for a person to look at after the run.
inline std::filesystem::path keep_picture(const RgbaImage& image, const std::string& name) {
  const std::filesystem::path folder = VELKA_SCREENSHOT_DIR;
  std::filesystem::create_directories(folder);
  const auto file = folder / (name + ".png");
  save_png(image, file);
  return file;
}

}  // namespace velka::test
