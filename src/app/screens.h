#pragma once

#include "app/launcher_app.h"

namespace velka {

// Each frame, the screens and overlays, each given only the parts of the window it draws
// from and the features it acts on.

// The central area: LOADING while a "show" waits for the game, else SETTINGS while it is
// open, else the home screen.
void draw_screens(LauncherApp& app, ui::UiContext& ctx);

// The overlays in front of the screens, bottom first; only the top one hears Escape.
void draw_overlays(LauncherApp& app, ui::UiContext& ctx);

}  // namespace velka
