#include "harness/launcher_probes.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <thread>

namespace velka::test {

std::filesystem::path screenshot_path(const std::string& name) {
  const std::filesystem::path folder = VELKA_SCREENSHOT_DIR;
  std::filesystem::create_directories(folder);
  return folder / (name + ".png");
}

std::optional<std::string> wait_for_file(const std::filesystem::path& path,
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

int launch_outline_x(double zoom) {
  const double logical_width = std::clamp(0.3 * XDisplay::width / zoom, 360.0, 560.0);
  return static_cast<int>(std::lround(XDisplay::width / 2.0 - logical_width * zoom / 2));
}

bool shows_launch_button(const RgbaImage& screen, double zoom) {
  const int edge = launch_outline_x(zoom);
  for (int x = edge - 4; x <= edge + 4; ++x) {
    const Rgb pixel = pixel_at(screen, x, XDisplay::height / 2);
    if (pixel.r > 170 && pixel.g > 170 && pixel.b > 170) return true;
  }
  return false;
}

}  // namespace velka::test
