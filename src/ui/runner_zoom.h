#pragma once

#include <imgui.h>

namespace velka::ui {

// The window as SDL reports it, in window pixels and in framebuffer pixels.
struct WindowPixels {
  int window_width = 0;
  int window_height = 0;
  int drawable_width = 0;
  int drawable_height = 0;
  bool minimized = false;
};

// What ImGui lays out in: logical units, `zoom` window pixels each. The framebuffer
// scale carries the zoom, so the renderer still fills every framebuffer pixel.
struct LogicalDisplay {
  ImVec2 size;
  ImVec2 framebuffer_scale;
};

inline constexpr float min_zoom = 0.25f;
inline constexpr float max_zoom = 4.0f;

LogicalDisplay logical_display(const WindowPixels& window, float zoom);

// A pointer position in window pixels as a logical one; ImGui's "no pointer" position
// stays as it is.
ImVec2 logical_mouse(ImVec2 window_position, float zoom);

// The zoom to use when `requested` is asked for: kept within min_zoom to max_zoom; a
// value that is not a number leaves `current`.
float accepted_zoom(float requested, float current);

}  // namespace velka::ui
