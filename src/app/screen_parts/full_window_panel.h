#pragma once

#include <imgui.h>

namespace velka {

// A window-filling panel in the background colour, with no frame or rounding; the screens
// draw inside it. Every begin is paired with an end in the same frame.
void begin_full_window_panel(const char* id, ImVec2 inner_margin);
void end_full_window_panel();

}  // namespace velka
