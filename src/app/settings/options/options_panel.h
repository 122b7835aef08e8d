#pragma once

#include "app/environment.h"
#include "app/features/folder_opener.h"
#include "app/features/install_feature.h"
#include "app/features/launch_feature.h"
#include "app/features/screens_state.h"
#include "app/features/shared_state.h"
#include "app/settings/import_section.h"
#include "app/settings/options/options_cache.h"
#include "app/settings/options/options_widget_values.h"
#include "ui/runner.h"

namespace velka {

// What the options panel draws from, and the features it acts on through their functions.
struct OptionsPanelParts {
  const Environment& env;        // the data folder, the clock, the import's sources
  SharedState& shared;           // the settings its rows edit and save, the status line
  InstallFeature& install;       // a mod switch or Verify starts an install job
  LaunchFeature& launch;         // the game a change reaches; a mod switch stops a hidden one
  ScreensState& screens;         // the screenshot script's request to scroll to the import
  OptionsCache& options_cache;   // the game's options it shows and writes
  OptionsWidgetValues& widgets;  // its own widgets' values
  ImportSectionState& import_section;
  FolderOpener& folders;  // the folder buttons
};

// The options list inside the SETTINGS screen's scroll area: every launcher setting and
// game option, drawn into the current layout once per frame, with what the player changed
// applied at the end of the frame.
void draw_options_panel(const OptionsPanelParts& panel, ui::UiContext& ctx);

}  // namespace velka
