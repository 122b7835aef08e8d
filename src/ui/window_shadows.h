#pragma once

#include <imgui.h>

#include <optional>

#include "ui/palette.h"

struct ImGuiWindow;

namespace velka::ui {

// A soft shadow: the caster's rectangle moved by the offset, its edges fading out linearly
// over the blur width (half inside the moved rectangle, half outside) and its corners
// rounded by half the blur.
struct Shadow {
  ImVec2 offset;
  float blur;
  ImU32 colour;
};

// Not constexpr: ImVec2 is no literal type in ImGui 1.86.
inline const Shadow window_shadow{{10.f, 20.f}, 15.f, premultiplied(0, 0, 0, 96)};
inline const Shadow popup_shadow{{6.f, 10.f}, 8.f, premultiplied(0, 0, 0, 96)};

// Paints the shadow that a rectangle from min to max casts.
void draw_shadow(ImDrawList& draw_list, ImVec2 min, ImVec2 max, const Shadow& shadow);

// The shadow a window casts: pop-ups (drop-down lists, menus) and tooltips cast the pop-up
// shadow, windows with a title bar the window shadow. Panels and overlays (no title bar)
// paint their own frame and cast none, and neither do child windows.
std::optional<Shadow> shadow_of(const ImGuiWindow& window);

// Paints every shown window's shadow just beneath that window and above everything under
// it. ImGui 1.86 draws no shadows, so each one is a window of its own, without input or
// background, put behind its caster. Called once a frame after the application has drawn
// and before ImGui renders.
void draw_window_shadows();

}  // namespace velka::ui
