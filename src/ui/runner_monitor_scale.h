#pragma once

#include <span>

namespace velka::ui {

// A rectangle on the desktop, in screen pixels.
struct ScreenRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const ScreenRect&) const = default;
};

// A monitor's area on the desktop and the scale the desktop asks of what is drawn on it.
struct MonitorScale {
  ScreenRect area;
  float scale = 1.0f;
};

// Where a window is and the scale it draws at.
struct ScaledWindow {
  ScreenRect rect;
  float scale = 1.0f;
  bool operator==(const ScaledWindow&) const = default;
};

// The window once it follows the scale of the monitor under its centre (the nearest
// monitor's when the centre is on none; unchanged when no monitor is known). A framed window
// keeps its logical size by growing or shrinking about its centre, so the centre stays on
// that monitor and the next frame finds the same scale: moved across the boundary of two
// monitors of different scales, it changes once. A full-screen window keeps its rectangle.
ScaledWindow follow_monitor_scale(std::span<const MonitorScale> monitors,
                                  const ScaledWindow& window, bool full_screen);

}  // namespace velka::ui
