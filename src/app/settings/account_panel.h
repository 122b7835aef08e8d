#pragma once

#include "app/launcher_app.h"

namespace velka {

// The account row of the SETTINGS screen: the choice of offline, Microsoft or the official
// launcher's session, then the widgets of the kind chosen; what the player changes is saved
// at once. The screen draws the hint line under it.
void draw_account_panel(LauncherApp& app, ui::UiContext& ctx);

}  // namespace velka
