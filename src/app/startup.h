#pragma once

#include <memory>

#include "app/launcher_app.h"

namespace velka {

// Builds the main window's application before its first frame: style and fonts, the
// background picture's decoder thread, the last game start time, the settings, the UI
// language and the official launcher's session. Every step falls back to a default.
std::unique_ptr<LauncherApp> create_main_app(ui::UiContext& ctx, const DataLayout& layout);

}  // namespace velka
