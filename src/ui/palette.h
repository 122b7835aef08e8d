#pragma once

#include <imgui.h>

#include <algorithm>
#include <cstdint>

namespace velka::ui {

// A colour given with its channels already multiplied by alpha, turned into ImGui's colour,
// which keeps them straight (blending multiplies by alpha once more). Exact only while no
// channel is above alpha; a brighter colour has no straight form and is drawn as it is
// inside a PremultipliedDrawing (ui/runner.h).
constexpr ImU32 premultiplied(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
  if (a == 0) return IM_COL32(0, 0, 0, 0);
  const auto straight = [a](std::uint8_t channel) {
    return std::min(255, (channel * 255 + a / 2) / a);
  };
  return IM_COL32(straight(r), straight(g), straight(b), a);
}

// The colours the screens and widgets share, all opaque.
namespace palette {

inline constexpr ImU32 background = IM_COL32(5, 9, 22, 255);
inline constexpr ImU32 overlay_fill = IM_COL32(8, 15, 34, 255);
inline constexpr ImU32 widget_fill = IM_COL32(13, 25, 56, 255);
inline constexpr ImU32 widget_hover_fill = IM_COL32(22, 44, 96, 255);
inline constexpr ImU32 outline = IM_COL32(38, 72, 140, 255);
inline constexpr ImU32 accent = IM_COL32(47, 123, 255, 255);
inline constexpr ImU32 bright_text = IM_COL32(245, 248, 255, 255);
inline constexpr ImU32 label_text = IM_COL32(178, 198, 230, 255);
inline constexpr ImU32 muted_text = IM_COL32(110, 135, 175, 255);
inline constexpr ImU32 heading_accent = IM_COL32(43, 217, 255, 255);
inline constexpr ImU32 information = IM_COL32(70, 220, 150, 255);
inline constexpr ImU32 error = IM_COL32(255, 104, 104, 255);
inline constexpr ImU32 warning_text = IM_COL32(255, 205, 90, 255);  // tips, warning lines

// The theme's own colours that ImGui 1.86 has no style slot for; widgets that show links,
// code, warnings or hard errors, and the text field's caret, take them from here.
inline constexpr ImU32 hyperlink = IM_COL32(90, 170, 255, 255);
inline constexpr ImU32 code_background = IM_COL32(64, 64, 64, 255);
inline constexpr ImU32 warning = IM_COL32(255, 143, 0, 255);
inline constexpr ImU32 hard_error = IM_COL32(255, 0, 0, 255);
inline constexpr ImU32 text_cursor = IM_COL32(192, 222, 255, 255);

}  // namespace palette
}  // namespace velka::ui
