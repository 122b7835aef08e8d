#pragma once

#include <imgui.h>

#include "app/launcher_app.h"

namespace velka {

// The window's central area: the current screen (LOADING, SETTINGS or home), drawn and its
// input handled. Called once per frame by the per-frame update.
void draw_home(LauncherApp& app, ui::UiContext& ctx);

// One quad over the rectangle, the top colour on its top corners and the bottom colour on
// its bottom ones: a vertical gradient.
void draw_color_mesh(ImDrawList& list, ImVec2 top_left, ImVec2 bottom_right, ImU32 top,
                     ImU32 bottom);

// `count` small white squares drifting down the rectangle, each a pure function of its
// index and the time `t` in seconds: nothing is kept between frames.
void ember_particles(ImDrawList& list, ImVec2 top_left, ImVec2 bottom_right, float t, int count);

}  // namespace velka
