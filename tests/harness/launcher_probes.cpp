#include "harness/launcher_probes.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <thread>

namespace velka::test {
namespace {

int brightness(Rgb pixel) {
  return std::min({pixel.r, pixel.g, pixel.b});
}

// The brightest pixel of the middle row near the launch button's left edge.
int launch_outline_brightness(const RgbaImage& screen, double zoom) {
  const int edge = launch_outline_x(zoom);
  int brightest = 0;
  for (int x = edge - 4; x <= edge + 4; ++x) {
    brightest = std::max(brightest, brightness(pixel_at(screen, x, XDisplay::height / 2)));
  }
  return brightest;
}

// Pixels in the box whose three channels all lie in [low, high] and differ by at most 16:
// the grey and white texts of the window on its coloured backdrop.
int grey_pixels(const RgbaImage& screen, int left, int top, int right, int bottom, int low,
                int high) {
  int count = 0;
  for (int y = std::max(top, 0); y < std::min(bottom, XDisplay::height); ++y) {
    for (int x = std::max(left, 0); x < std::min(right, XDisplay::width); ++x) {
      const Rgb pixel = pixel_at(screen, x, y);
      const int least = std::min({pixel.r, pixel.g, pixel.b});
      const int most = std::max({pixel.r, pixel.g, pixel.b});
      if (least >= low && most <= high && most - least <= 16) ++count;
    }
  }
  return count;
}

}  // namespace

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
  return launch_outline_brightness(screen, zoom) > 170;
}

LaunchButtonBox launch_button_box(double zoom) {
  const double height = std::clamp(0.13 * XDisplay::height / zoom, 96.0, 140.0) * zoom;
  const int left = launch_outline_x(zoom);
  return {.left = left,
          .right = XDisplay::width - left,
          .bottom = static_cast<int>(std::lround(XDisplay::height / 2.0 + height / 2))};
}

std::pair<int, int> gear_centre(double zoom) {
  const int inset = static_cast<int>(std::lround(46 * zoom));
  return {XDisplay::width - inset, inset};
}

bool shows_greyed_launch_button(const RgbaImage& screen, double zoom) {
  const int outline = launch_outline_brightness(screen, zoom);
  const int beside = brightness(
      pixel_at(screen, launch_outline_x(zoom) - static_cast<int>(20 * zoom), XDisplay::height / 2));
  return outline <= 170 && outline >= beside + 25;
}

bool shows_status_line(const RgbaImage& screen, double zoom) {
  const int centre_y = XDisplay::height - static_cast<int>(std::lround(34 * zoom));
  const int half_height = static_cast<int>(std::lround(10 * zoom));
  return grey_pixels(screen, XDisplay::width / 2 - 500, centre_y - half_height,
                     XDisplay::width / 2 + 500, centre_y + half_height, 140, 255) > 80;
}

bool shows_error_status_line(const RgbaImage& screen, double zoom) {
  const int centre_y = XDisplay::height - static_cast<int>(std::lround(34 * zoom));
  const int half_height = static_cast<int>(std::lround(10 * zoom));
  return grey_pixels(screen, XDisplay::width / 2 - 500, centre_y - half_height,
                     XDisplay::width / 2 + 500, centre_y + half_height, 215, 255) > 60;
}

bool shows_install_bar(const RgbaImage& screen, double zoom) {
  const LaunchButtonBox box = launch_button_box(zoom);
  const int bar_y = box.bottom + static_cast<int>(std::lround(49.5 * zoom));
  int white = 0;
  for (int y = bar_y - 2; y <= bar_y + 2; ++y) {
    for (int x = box.left + 2; x < box.left + 12; ++x) {
      if (brightness(pixel_at(screen, x, y)) > 230) ++white;
    }
  }
  return white >= 10;
}

bool shows_loading_spinner(const RgbaImage& screen, double zoom) {
  if (shows_launch_button(screen, zoom) || shows_greyed_launch_button(screen, zoom)) return false;
  const int centre_x = XDisplay::width / 2;
  const int centre_y = XDisplay::height / 2 - static_cast<int>(std::lround(30 * zoom));
  const int reach = static_cast<int>(std::lround(48 * zoom));
  int cyan = 0;
  for (int y = centre_y - reach; y <= centre_y + reach; ++y) {
    for (int x = centre_x - reach; x <= centre_x + reach; ++x) {
      const Rgb pixel = pixel_at(screen, x, y);
      if (pixel.b > 200 && pixel.g > 150 && pixel.r < 120) ++cyan;
    }
  }
  return cyan >= 20;
}

std::vector<ScreenBox> outlined_boxes(const RgbaImage& screen, Rgb outline, Rgb fill,
                                      int least_width, int tolerance) {
  const auto is = [&](int x, int y, Rgb colour) {
    return x >= 0 && y >= 0 && x < static_cast<int>(screen.width) &&
           y < static_cast<int>(screen.height) &&
           colors_near(pixel_at(screen, x, y), colour, tolerance);
  };
  std::vector<ScreenBox> boxes;
  for (int y = 0; y + 1 < static_cast<int>(screen.height); ++y) {
    for (int x = 0; x < static_cast<int>(screen.width);) {
      // A top edge: a run of outline above fill, where no outline lies above it.
      if (!is(x, y, outline) || !is(x + 1, y + 1, fill) || is(x, y - 1, outline)) {
        ++x;
        continue;
      }
      int right = x;
      while (is(right + 1, y, outline)) ++right;
      int bottom = y;
      while (is(x, bottom + 1, outline)) ++bottom;
      if (right - x + 1 >= least_width && bottom - y + 1 >= 16 && is(right, bottom, outline)) {
        boxes.push_back({x, y, right, bottom});
      }
      x = right + 1;
    }
  }
  return boxes;
}

Rgb premultiplied_over(Rgb colour, int alpha, Rgb below) {
  const auto over = [&](int channel, int under) {
    return static_cast<std::uint8_t>(std::lround(channel + (1 - alpha / 255.0) * under));
  };
  return {over(colour.r, below.r), over(colour.g, below.g), over(colour.b, below.b)};
}

std::size_t widgets_past(const RgbaImage& screen, int left, int right) {
  const Rgb outline{38, 72, 140};
  const Rgb widget_fill{13, 25, 56};
  return static_cast<std::size_t>(
      std::ranges::count_if(outlined_boxes(screen, outline, widget_fill, 16), [&](const ScreenBox& box) {
        return box.left >= left && box.right > right;
      }));
}

}  // namespace velka::test
