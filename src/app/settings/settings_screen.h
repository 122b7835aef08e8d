#pragma once

#include <imgui.h>

#include "app/launcher_app.h"

namespace velka {

// The SETTINGS screen's content column inside a central area `area_width` wide: its
// distance from the area's left edge and its width. It is not centred: the margin is 6 % of
// the width (28 at least) on the left, and the column stops at 760.
struct SettingsColumn {
  float left = 0;
  float width = 0;
};
SettingsColumn settings_column(float area_width);

// The SETTINGS screen over the central area from `area_min` to `area_max`, `t` seconds into
// the window's animations: backdrop and header, the account section, the pickers, the
// options panel, the button row and the status line; closing it (close button or ESC)
// re-checks the hidden game against the new settings.
void draw_settings_screen(LauncherApp& app, ui::UiContext& ctx, ImVec2 area_min, ImVec2 area_max,
                          float t);

// The row of Performance, Logs, STOP GAME (only while a handed-over game runs) and Quit.
void draw_side_buttons(LauncherApp& app, ui::UiContext& ctx);

}  // namespace velka
