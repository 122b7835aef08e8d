#pragma once

#include <memory>

#include "app/launcher_app.h"

namespace velka {

// Builds the main window's application before its first frame: style and fonts, the
// background picture's decoder thread, the last game start time, the settings, the UI
// language, the official launcher's session, the stored Microsoft sign-in (refreshed when it
// expires within three hours) and the install check. Every step falls back to a default.
std::unique_ptr<LauncherApp> create_main_app(ui::UiContext& ctx, const DataLayout& layout);

}  // namespace velka
