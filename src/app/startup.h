#pragma once

#include <memory>

#include "app/environment.h"
#include "app/launcher_app.h"

namespace velka {

// Builds the main window's application before its first frame: style and fonts, the
// background picture's decoder, the last game start time, the settings (a blank player name
// taken from the official launcher's session), the UI language, the stored Microsoft
// sign-in (refreshed when it expires within three hours) and the install check. Every step
// falls back to a default.
std::unique_ptr<LauncherApp> create_main_app(ui::UiContext& ctx, const Environment& env);

}  // namespace velka
