// Each screen and overlay is handed here the parts of the window it draws from and the
// features it acts on; nothing else of the window reaches it.

#include "app/screens.h"

#include <optional>

#include "app/home/home_rules.h"
#include "app/home/home_screen.h"
#include "app/overlays/installing_overlay.h"
#include "app/overlays/log_tracker_view.h"
#include "app/overlays/overlay.h"
#include "app/overlays/overlay_order.h"
#include "app/overlays/perf_overlay.h"
#include "app/screen_parts/full_window_panel.h"
#include "app/settings/settings_screen.h"

namespace velka {
namespace {

// Hands the home screen only these members of the app, plus the frame time `now` that draw_screens
// reads once.
HomeScreenParts home_parts(LauncherApp& app, SteadyTime now) {
  return {.background = app.background,
          .shared = app.shared,
          .install = app.install,
          .launch = app.launch,
          .screens = app.screens,
          .animation = app.home_animation,
          .now = now};
}

SettingsScreenParts settings_parts(LauncherApp& app) {
  return {.env = app.env,
          .background = app.background,
          .shared = app.shared,
          .install = app.install,
          .accounts = app.accounts,
          .launch = app.launch,
          .screens = app.screens,
          .log_tracker = app.log_tracker,
          .options_cache = app.options_cache,
          .options_widgets = app.options_widgets,
          .import_section = app.import_section,
          .folders = app.folder_opener};
}

// The loading screen gets the language as it reads right now, the stored startup estimate and the
// same frame time.
LoadingScreenParts loading_parts(LauncherApp& app, SteadyTime now) {
  return {.background = app.background,
          .language = app.shared.language(),
          .launch = app.launch,
          .startup_estimate_ms = app.startup_estimate_ms,
          .now = now};
}

// The four facts that decide both which overlays show and which one reads Escape.
OverlayFlags overlay_flags(const LauncherApp& app) {
  return {.settings_open = app.screens.settings_open(),
          .install_busy = app.install.install_busy(),
          .perf_open = app.screens.perf_open(),
          .logs_open = app.log_tracker.logs_open};
}

// `reads_escape` is true only for the overlay that escape_reader picked, so at most one overlay
// may act on Escape in a frame.
void draw_overlay(LauncherApp& app, ui::UiContext& ctx, Overlay overlay, bool reads_escape) {
  switch (overlay) {
    case Overlay::installing:
      // The backdrop is drawn before the installing overlay, so it lies beneath it.
      modal_backdrop();
      // A true return asks to stop the running install; the overlay itself only reports the
      // request.
      if (draw_installing_overlay(ctx, app.install.progress(), app.shared.language())) {
        app.install.cancel_install();
      }
      return;
    case Overlay::performance_check:
      // A true return closes the check through the screen state, where the next frame's flags read
      // it again.
      if (draw_performance_check(ctx, app.perf_check.report(), app.shared.language(),
                                 app.env.layout.options_txt_path(), reads_escape)) {
        app.screens.close_performance_check();
      }
      return;
    case Overlay::log_tracker:
      // The log tracker changes its own state directly and gets the shared state, the logs folder
      // and the folder opener as its parts.
      draw_log_tracker(ctx, app.log_tracker,
                       {.shared = app.shared,
                        .logs_dir = app.env.layout.logs_dir(),
                        .folders = app.folder_opener},
                       reads_escape);
      return;
  }
}

}  // namespace

void draw_screens(LauncherApp& app, ui::UiContext& ctx) {
  // Read once, so the loading and home screens see one time within the frame.
  const SteadyTime now = app.env.clock.steady_now();
  // Zero inner margin, so the screens' content can start at the viewport's corner.
  begin_full_window_panel("##central", ImVec2(0, 0));
  const ImGuiViewport* viewport = ImGui::GetMainViewport();
  // Example: a viewport at (0, 0) of 1280 x 720 gives min (0, 0) and max (1280, 720); t and dt
  // come from the frame state.
  const ScreenArea area{
      .min = viewport->Pos,
      .max = ImVec2(viewport->Pos.x + viewport->Size.x, viewport->Pos.y + viewport->Size.y),
      .t = app.frame.animation_time,
      .dt = app.frame.dt,
  };
  // One screen per frame, chosen from whether loading runs and whether settings is open.
  switch (choose_screen(app.launch.loading(), app.screens.settings_open())) {
    case Screen::loading:
      draw_loading_screen(loading_parts(app, now), ctx, area);
      break;
    case Screen::settings:
      draw_settings_screen(settings_parts(app), ctx, area.min, area.max, area.t);
      break;
    case Screen::home:
      draw_home_screen(home_parts(app, now), ctx, area);
      break;
  }
  // Closes the panel begun above in this frame, popping its style colour and three style
  // variables; the overlays are drawn outside it.
  end_full_window_panel();
}

// Bottom first, so the last drawn lies on top.
void draw_overlays(LauncherApp& app, ui::UiContext& ctx) {
  // Read once before any overlay draws, so an overlay that closes itself changes neither this
  // frame's list nor its Escape owner.
  const OverlayFlags flags = overlay_flags(app);
  const std::optional<Overlay> escape_owner = escape_reader(flags);
  // When escape_reader returns nothing, no overlay gets true.
  for (const Overlay overlay : overlays_shown(flags)) {
    draw_overlay(app, ctx, overlay, overlay == escape_owner);
  }
}

}  // namespace velka
