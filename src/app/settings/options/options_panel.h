#pragma once

#include "app/launcher_app.h"

namespace velka {

// The options list inside the SETTINGS screen's scroll area: every launcher setting and
// game option, drawn into the current layout once per frame, with what the player changed
// applied at the end of the frame.
void draw_options_panel(LauncherApp& app, ui::UiContext& ctx);

}  // namespace velka
