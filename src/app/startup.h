#pragma once

#include <memory>

#include "app/environment.h"
#include "app/launcher_app.h"

namespace velka {

// The main window's application before the window opens: the background picture decodes
// while the window system opens the window, so the first frame already has it.
std::unique_ptr<LauncherApp> start_main_app(const Environment& env);

// Makes the started application ready for its first frame: style and fonts, the last game
// start time, the settings (a blank player name taken from the official launcher's
// session), the UI language, the stored Microsoft sign-in (refreshed when it expires within
// three hours) and the install check. Every step falls back to a default.
std::unique_ptr<LauncherApp> create_main_app(ui::UiContext& ctx, std::unique_ptr<LauncherApp> app);

}  // namespace velka
