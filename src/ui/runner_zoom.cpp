/*
 * Converts between SDL's window pixels and ImGui's logical units for a given zoom, and keeps
 * requested zooms and rescaled window sizes within range.
 */
#include "ui/runner_zoom.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace velka::ui {

LogicalDisplay logical_display(const WindowPixels& window, float zoom) {
  // A minimized or zero-sized window lays out in an empty display, so the width and height below
  // never divide by zero.
  if (window.minimized || window.window_width <= 0 || window.window_height <= 0) {
    return {ImVec2(0, 0), ImVec2(zoom, zoom)};
  }
  const auto width = static_cast<float>(window.window_width);
  const auto height = static_cast<float>(window.window_height);
  // Example: an 800x600 window with a 1600x1200 drawable at zoom 2 lays out in 400x300 with
  // framebuffer scale 4.
  return {ImVec2(width / zoom, height / zoom),
          ImVec2(static_cast<float>(window.drawable_width) / width * zoom,
                 static_cast<float>(window.drawable_height) / height * zoom)};
}

ImVec2 logical_mouse(ImVec2 window_position, float zoom) {
  // ImGui marks a missing pointer with -FLT_MAX; dividing it could overflow to -inf.
  if (window_position.x == -FLT_MAX || window_position.y == -FLT_MAX) return window_position;
  return ImVec2(window_position.x / zoom, window_position.y / zoom);
}

float accepted_zoom(float requested, float current) {
  if (!std::isfinite(requested)) return current;
  return std::clamp(requested, min_zoom, max_zoom);
}

float pixel_zoom(float zoom, float display_scale) {
  return accepted_zoom(zoom * display_scale, zoom);
}

PixelSize rescaled_size(PixelSize size, float from, float to) {
  const auto rescale = [from, to](int pixels) {
    // Rounds to the nearest pixel: 801 pixels going from 1.0 to 1.5 give 1201.5, which becomes
    // 1202.
    return static_cast<int>(std::lround(static_cast<float>(pixels) * to / from));
  };
  return {rescale(size.width), rescale(size.height)};
}

}  // namespace velka::ui
