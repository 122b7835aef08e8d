#include "ui/runner_monitor_scale.h"

#include <algorithm>
#include <cstdint>

#include "ui/runner_zoom.h"

namespace velka::ui {
namespace {

struct ScreenPoint {
  int x = 0;
  int y = 0;
};

ScreenPoint centre(const ScreenRect& rect) {
  return {rect.x + rect.width / 2, rect.y + rect.height / 2};
}

// How far a point lies outside a rectangle, squared; 0 inside it.
std::int64_t distance_squared(const ScreenRect& rect, ScreenPoint point) {
  const auto outside = [](int at, int start, int length) -> std::int64_t {
    if (at < start) return start - at;
    if (at >= start + length) return at - (start + length - 1);
    return 0;
  };
  const std::int64_t dx = outside(point.x, rect.x, rect.width);
  const std::int64_t dy = outside(point.y, rect.y, rect.height);
  return dx * dx + dy * dy;
}

ScreenRect resized_about_centre(const ScreenRect& rect, float from, float to) {
  const PixelSize size = rescaled_size({rect.width, rect.height}, from, to);
  const ScreenPoint middle = centre(rect);
  return {middle.x - size.width / 2, middle.y - size.height / 2, size.width, size.height};
}

}  // namespace

ScaledWindow follow_monitor_scale(std::span<const MonitorScale> monitors,
                                  const ScaledWindow& window, bool full_screen) {
  if (monitors.empty()) return window;
  const ScreenPoint middle = centre(window.rect);
  const MonitorScale& monitor = *std::ranges::min_element(
      monitors, {}, [middle](const MonitorScale& m) { return distance_squared(m.area, middle); });
  if (monitor.scale == window.scale) return window;
  if (full_screen) return {window.rect, monitor.scale};
  return {resized_about_centre(window.rect, window.scale, monitor.scale), monitor.scale};
}

}  // namespace velka::ui
