#pragma once

#include <algorithm>
#include <cmath>

#include "harness/x_display.h"

namespace velka::test {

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

}  // namespace velka::test
