#pragma once

#include "app/launcher_app.h"
#include "app/settings/pickers.h"

namespace velka {

// The language and game-font pickers of the SETTINGS screen, side by side when the column
// is wide enough, else one under the other; a change is applied after both are drawn.
void draw_pickers(LauncherApp& app, ui::UiContext& ctx);

// The language label and picker, and in the wide layout the game-font ones beside them.
// A newly picked language is the window's language at once; true when it changed, and
// `game_font_changed` set when the game-font picker beside it stored a new font.
bool draw_language_row(LauncherApp& app, ui::UiContext& ctx, const PickerLayout& layout,
                       bool& game_font_changed);

// The game-font label and picker as a row of their own (the narrow layout); true when a
// new game font was stored in the settings.
bool draw_game_font_combo(LauncherApp& app, ui::UiContext& ctx, const PickerLayout& layout);

}  // namespace velka
