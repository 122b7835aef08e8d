/*
 * Draws the whole options panel in one pass, then applies what the rows changed. Rows only record
 * changes in the OptionsPanelFrame's changes, except settings that just need a save. After every
 * section is drawn, apply_changes runs the steps end_of_frame_steps returns: saving, rebuilding
 * fonts or resource packs, writing options.txt edits and starting installs. The options cache is
 * refreshed before any row reads it.
 */
#include "app/settings/options/options_panel.h"

#include <imgui.h>

#include "app/settings/options/options_sections.h"
#include "settings/message_catalog.h"
#include "ui/fonts.h"
#include "ui/theme.h"
#include "ui/widgets.h"

namespace velka {
namespace {

constexpr float panel_slider_width = 300.f;

// The two files a picked setting touches: the launcher's settings file and the game's options.txt.
PickerFiles picker_files(const OptionsPanelParts& panel) {
  return {.settings_file = panel.shared.settings_to_save(),
          .options_txt = panel.env.layout.options_txt_path()};
}

void reload_launcher_font(const OptionsPanelParts& panel, ui::UiContext& ctx) {
  // Settings are saved before the fonts are set up again; the Cyrillic flag follows the UI
  // language.
  panel.shared.save_settings();
  ui::setup_fonts(ctx, panel.shared.config.launcher_font, is_cyrillic(panel.shared.language()),
                  message_characters());
}

void rebuild_resource_packs(const OptionsPanelParts& panel) {
  const StatusText status =
      apply_resource_pack_switch(panel.shared.config, panel.shared.language(), picker_files(panel));
  // The rebuild's result goes to the shared status line as an error or as information.
  if (status.error) {
    panel.shared.show_error(status.text);
  } else {
    panel.shared.show_info(status.text);
  }
}

void write_edits(const OptionsPanelParts& panel, const GameOptionPairs& edits) {
  if (const auto failure =
          write_option_edits(panel.options_cache, edits, panel.env.clock.steady_now())) {
    panel.shared.show_error(failure->text);
  } else if (game_process_state(panel.launch.session()) != GameProcessState::none) {
    panel.shared.show_info(std::string(tr(panel.shared.language(), MessageId::applied_in_game)));
  }
}

// A game already started keeps the mods it loaded: a hidden one is stopped so the install
// can replace them, the player's own game keeps running and the next start installs.
void update_mods(const OptionsPanelParts& panel) {
  // Saved first in every case, so the switch is stored even when the install waits for the next
  // start.
  panel.shared.save_settings();
  switch (mods_switch_action(game_process_state(panel.launch.session()))) {
    case ModsAction::stop_hidden_game_then_install:
      panel.launch.stop_hidden_game();
      // Once the hidden game is stopped, this is the same shallow install as when there is no
      // game.
      [[fallthrough]];
    case ModsAction::install:
      panel.install.start_install(panel.shared.config, /*deep=*/false);
      break;
    case ModsAction::mark_for_next_start:
      // The running game keeps its mods; the install is left for the next start.
      panel.install.install_at_next_start(panel.shared);
      panel.shared.show_info(
          std::string(tr(panel.shared.language(), MessageId::applied_in_running_game)));
      break;
  }
}

void apply_changes(const OptionsPanelParts& panel, ui::UiContext& ctx,
                   const OptionsFrameChanges& changes) {
  // Each step comes at most once, even when several rows asked for it.
  for (const EndOfFrameStep step : end_of_frame_steps(changes)) {
    switch (step) {
      case EndOfFrameStep::reload_launcher_font:
        reload_launcher_font(panel, ctx);
        break;
      case EndOfFrameStep::rebuild_resource_packs:
        rebuild_resource_packs(panel);
        break;
      case EndOfFrameStep::write_option_edits:
        write_edits(panel, changes.option_edits);
        break;
      case EndOfFrameStep::update_mods:
        update_mods(panel);
        break;
      case EndOfFrameStep::verify_files:
        panel.install.start_install(panel.shared.config, /*deep=*/true);
        break;
    }
  }
}

}  // namespace

void draw_options_panel(const OptionsPanelParts& panel, ui::UiContext& ctx) {
  // Refreshed before any row draws, so all rows in this pass read the same values.
  panel.options_cache.refresh_if_stale(panel.env.clock.steady_now());
  // One width for every slider in the panel, popped before the changes are applied.
  ImGui::PushItemWidth(panel_slider_width);
  ui::draw_heading_label(ctx, tr(panel.shared.language(), MessageId::options));
  ui::add_space(4.f);

  // The frame's changes live only for this call, so nothing queued carries over to the next frame.
  OptionsPanelFrame frame{.panel = panel, .ctx = ctx};
  draw_memory_section(frame);
  draw_window_section(frame);
  draw_launcher_font_section(frame);
  draw_game_section(frame);
  draw_launcher_section(frame);
  draw_video_section(frame);
  draw_gameplay_section(frame);
  draw_sound_section(frame);
  draw_mods_section(frame);
  draw_advanced_section(frame);
  draw_folder_buttons(frame);
  draw_installed_mods(frame);
  ImGui::PopItemWidth();

  apply_changes(panel, ctx, frame.changes);
}

}  // namespace velka
