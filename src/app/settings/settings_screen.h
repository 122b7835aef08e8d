#pragma once

#include <imgui.h>

#include "app/features/accounts_feature.h"
#include "app/home/background_picture.h"
#include "app/settings/options/options_panel.h"
#include "logs/log_tracker.h"

namespace velka {

// The SETTINGS screen's content column inside a central area `area_width` wide: its
// distance from the area's left edge and its width. It is not centred: the margin is 6 % of
// the width (28 at least) on the left, and the column stops at 760.
struct SettingsColumn {
  float left = 0;
  float width = 0;
};
SettingsColumn settings_column(float area_width);

// What the SETTINGS screen draws from, and the features it acts on through their
// functions: the settings its rows edit, and whatever a change there reaches.
struct SettingsScreenParts {
  const Environment& env;  // the data folder, the clock, the import's sources
  const BackgroundPicture& background;
  SharedState& shared;        // the settings its rows edit and save, the language, the status line
  InstallFeature& install;    // a mod switch or Verify starts an install job
  AccountsFeature& accounts;  // sign-in window and sign-out
  LaunchFeature& launch;      // STOP GAME; the hidden game the new settings reach
  ScreensState& screens;      // closing it; the performance check
  LogTrackerState& log_tracker;  // Logs opens it
  OptionsCache& options_cache;
  OptionsWidgetValues& options_widgets;
  ImportSectionState& import_section;
  FolderOpener& folders;
};

// The SETTINGS screen over the central area from `area_min` to `area_max`, `t` seconds into
// the window's animations: backdrop and header, the account section, the pickers, the
// options panel, the button row and the status line; closing it (close button or ESC)
// re-checks the hidden game against the new settings.
void draw_settings_screen(const SettingsScreenParts& settings, ui::UiContext& ctx, ImVec2 area_min,
                          ImVec2 area_max, float t);

// The row of Performance, Logs, STOP GAME (only while a handed-over game runs) and Quit.
void draw_side_buttons(const SettingsScreenParts& settings, ui::UiContext& ctx);

}  // namespace velka
