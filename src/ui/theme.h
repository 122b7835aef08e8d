#pragma once

#include <imgui.h>

#include <string_view>

#include "ui/fonts.h"

namespace velka::ui {

class UiContext;

// The window's text styles.
inline constexpr SizedFont small_text_style{FontFamily::proportional, 12.f};
inline constexpr SizedFont body_text_style{FontFamily::proportional, 15.f};
inline constexpr SizedFont button_text_style{FontFamily::proportional, 15.f};
inline constexpr SizedFont heading_text_style{FontFamily::bold, 22.f};
inline constexpr SizedFont monospace_text_style{FontFamily::monospace, 13.f};

// The width of labeled_slider's track where the caller pushed no item width of its own
// (ImGui keeps item widths per window, not in the style).
inline constexpr float slider_width = 240.f;

// The dark blue theme, spacing and padding on top of ImGui's dark style.
ImGuiStyle base_style();

// Gives the window's current ImGui context the base style; every window calls it once when
// it is created, before its first frame.
void apply_base_style(UiContext& ctx);

// The family of a heading label: `semibold` when the text holds a Cyrillic letter
// (U+0400 to U+04FF), which the mono face lacks, else `mono`.
FontFamily heading_label_family(std::string_view text);

// A small cyan section heading, 14 points.
void draw_heading_label(UiContext& ctx, std::string_view text);

}  // namespace velka::ui
