#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "harness/run_process.h"
#include "harness/temp_dir.h"
#include "util/png.h"

namespace velka::test {

struct WindowGeometry {
  int x = 0;  // of the client area, relative to the screen
  int y = 0;
  int width = 0;
  int height = 0;
};

// A private X server (Xvfb) of its own number with the openbox window manager running on
// it, both ended when this value goes away.
class XDisplay {
 public:
  static constexpr int width = 1920;
  static constexpr int height = 1080;

  // Throws std::runtime_error, with the servers' own words, when either does not come up.
  XDisplay();
  ~XDisplay();
  XDisplay(const XDisplay&) = delete;
  XDisplay& operator=(const XDisplay&) = delete;

  // ":N"
  const std::string& name() const { return name_; }

  // Shows a child on this display (DISPLAY) and bounds the software renderer's threads.
  CleanEnvironment& apply_to(CleanEnvironment& env) const;

  // Windows are found by their exact title and, when given, the process that owns them
  // (two launchers show the same title).
  // Whether such a window is managed before the timeout.
  bool wait_for_window(const std::string& title, std::chrono::milliseconds timeout,
                       std::optional<pid_t> owner = std::nullopt) const;
  // Whether no such window is managed any more before the timeout; a window manager lists
  // a closed window a moment longer.
  bool wait_for_window_gone(const std::string& title, std::chrono::milliseconds timeout,
                            std::optional<pid_t> owner = std::nullopt) const;
  std::optional<WindowGeometry> window_geometry(const std::string& title,
                                                std::optional<pid_t> owner = std::nullopt) const;
  // The geometry once the client area has the given size, else the last one seen when the
  // timeout passes: a window is listed before the server and the window manager have
  // settled its size (full screen is applied a moment after it maps).
  std::optional<WindowGeometry> wait_for_window_size(
      const std::string& title, int client_width, int client_height,
      std::chrono::milliseconds timeout, std::optional<pid_t> owner = std::nullopt) const;
  // Asks the window to close, as its close button does; false when there is no such window.
  bool close_window_politely(const std::string& title,
                             std::optional<pid_t> owner = std::nullopt) const;

  // Runs xdotool on this display with these arguments (keys, pointer, window queries).
  ProcessResult xdotool(const std::vector<std::string>& arguments) const;
  // Moves the pointer to (x, y) on the screen and clicks the primary button there; whether
  // xdotool did.
  bool click_at(int x, int y) const;

  // The whole screen.
  RgbaImage screenshot() const;

  struct ScreenWait {
    RgbaImage screen;  // the last one taken, to save or probe when nothing matched
    bool matched = false;
  };
  // Takes screenshots until one shows what `wanted` looks for or the timeout passes.
  ScreenWait wait_for_screen(const std::function<bool(const RgbaImage&)>& wanted,
                             std::chrono::milliseconds timeout) const;

 private:
  CleanEnvironment tool_environment() const;
  void wait_for_window_manager();
  std::optional<unsigned long> window_id(const std::string& title,
                                         std::optional<pid_t> owner) const;

  TempDir home_;
  std::string name_;
  std::unique_ptr<RunningProcess> xvfb_;
  std::unique_ptr<RunningProcess> window_manager_;
};

struct Rgb {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  bool operator==(const Rgb&) const = default;
};
std::ostream& operator<<(std::ostream& stream, Rgb color);

// A pixel probe: the colour at (x, y), which must lie inside the image.
Rgb pixel_at(const RgbaImage& image, std::uint32_t x, std::uint32_t y);
// Whether every channel differs by at most `tolerance`.
bool colors_near(Rgb a, Rgb b, int tolerance);

// Writes the image as a PNG file, to look at when a test fails; throws when it cannot.
void save_png(const RgbaImage& image, const std::filesystem::path& path);

}  // namespace velka::test
