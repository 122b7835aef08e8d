#pragma once

#include <optional>
#include <string_view>

#include "app/launcher_app.h"
#include "app/settings/options/options_actions.h"
#include "app/settings/options/options_rows.h"

namespace velka {

// One frame of the options panel: what its rows draw with, and what they collect for the
// end of the frame.
struct OptionsPanelFrame {
  LauncherApp& app;
  ui::UiContext& ctx;
  OptionsFrameChanges changes = {};

  UiLanguage language() const { return app.shared.language; }
  Config& config() { return app.shared.config; }
};

inline constexpr float section_gap = 8.f;    // above every heading but the first
inline constexpr float segments_width = 300.f;  // the width hint of every segmented row

// The panel's sections, top to bottom.
void draw_memory_section(OptionsPanelFrame& frame);
void draw_window_section(OptionsPanelFrame& frame);
void draw_launcher_font_section(OptionsPanelFrame& frame);
void draw_game_section(OptionsPanelFrame& frame);
void draw_launcher_section(OptionsPanelFrame& frame);
void draw_video_section(OptionsPanelFrame& frame);
void draw_gameplay_section(OptionsPanelFrame& frame);
void draw_sound_section(OptionsPanelFrame& frame);
void draw_mods_section(OptionsPanelFrame& frame);
void draw_advanced_section(OptionsPanelFrame& frame);
void draw_folder_buttons(OptionsPanelFrame& frame);
void draw_installed_mods(OptionsPanelFrame& frame);

// The panel's kinds of text row.
void section_heading(ui::UiContext& ctx, std::string_view text);  // semibold 14, label colour
void hint_row(ui::UiContext& ctx, std::string_view text);         // 12, muted
void label_row(ui::UiContext& ctx, std::string_view text);        // 13, bright

// A switch over a launcher setting: saves at once, or marks the end-of-frame work its effect
// names.
void setting_switch(OptionsPanelFrame& frame, const SettingSwitch& row);

// A labelled slider row whose value the panel's widget values keep under `id`: the value to
// store once the player has chosen it (at the end of a drag, or at once for a click or a
// key), else none.
std::optional<int> option_slider(OptionsPanelFrame& frame, std::string_view id,
                                 std::string_view label, int shown, SettingRange range);

}  // namespace velka
