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

PickerFiles picker_files(const LauncherApp& app) {
  return {.settings_file = app.shared.settings_file,
          .options_txt = app.env.layout.options_txt_path()};
}

void reload_launcher_font(LauncherApp& app, ui::UiContext& ctx) {
  app.shared.save_settings();
  ui::setup_fonts(ctx, app.shared.config.launcher_font, is_cyrillic(app.shared.language));
}

void rebuild_resource_packs(LauncherApp& app) {
  const StatusText status =
      apply_resource_pack_switch(app.shared.config, app.shared.language, picker_files(app));
  if (status.error) {
    app.shared.show_error(status.text);
  } else {
    app.shared.show_info(status.text);
  }
}

void write_edits(LauncherApp& app, const GameOptionPairs& edits) {
  if (const auto failure =
          write_option_edits(app.options_cache, edits, app.env.clock.steady_now())) {
    app.shared.show_error(failure->text);
  } else if (game_process_state(app.launch.session()) != GameProcessState::none) {
    app.shared.show_info(std::string(tr(app.shared.language, MessageId::applied_in_game)));
  }
}

// A game already started keeps the mods it loaded: a hidden one is stopped so the install
// can replace them, the player's own game keeps running and the next start installs.
void update_mods(LauncherApp& app) {
  app.shared.save_settings();
  switch (mods_switch_action(game_process_state(app.launch.session()))) {
    case ModsAction::stop_hidden_game_then_install:
      app.launch.stop_hidden_game();
      [[fallthrough]];
    case ModsAction::install:
      app.install.start_install(app.shared.config, /*deep=*/false);
      break;
    case ModsAction::mark_for_next_start:
      app.shared.config.installed.clear();
      app.shared.show_info(
          std::string(tr(app.shared.language, MessageId::applied_in_running_game)));
      break;
  }
}

void apply_changes(LauncherApp& app, ui::UiContext& ctx, const OptionsFrameChanges& changes) {
  for (const EndOfFrameStep step : end_of_frame_steps(changes)) {
    switch (step) {
      case EndOfFrameStep::reload_launcher_font:
        reload_launcher_font(app, ctx);
        break;
      case EndOfFrameStep::rebuild_resource_packs:
        rebuild_resource_packs(app);
        break;
      case EndOfFrameStep::write_option_edits:
        write_edits(app, changes.option_edits);
        break;
      case EndOfFrameStep::update_mods:
        update_mods(app);
        break;
      case EndOfFrameStep::verify_files:
        app.install.start_install(app.shared.config, /*deep=*/true);
        break;
    }
  }
}

}  // namespace

void draw_options_panel(LauncherApp& app, ui::UiContext& ctx) {
  app.options_cache.refresh_if_stale(app.env.clock.steady_now());
  ImGui::PushItemWidth(panel_slider_width);
  ui::draw_heading_label(ctx, tr(app.shared.language, MessageId::options));
  ui::add_space(4.f);

  OptionsPanelFrame frame{.app = app, .ctx = ctx};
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

  apply_changes(app, ctx, frame.changes);
}

}  // namespace velka
