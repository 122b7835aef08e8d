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

// Window pixels per logical unit: the application's zoom times the scale the desktop asks
// of the window's monitor (1.5 at 144 DPI), kept within min_zoom to max_zoom so that the
// glyphs baked for it stay within what the font atlas can hold.
float pixel_zoom(float zoom, float display_scale);

// A framed window's size in window pixels once its monitor's scale goes from `from` to
// `to`: the same logical size, so its content still fits.
struct PixelSize {
  int width = 0;
  int height = 0;
  bool operator==(const PixelSize&) const = default;
};
PixelSize rescaled_size(PixelSize size, float from, float to);

}  // namespace velka::ui
