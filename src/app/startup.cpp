#include "app/startup.h"

#include <fmt/format.h>

#include "accounts/launcher_account.h"
#include "app/startup_estimate.h"
#include "install/options_file.h"
#include "settings/message_catalog.h"
#include "ui/click_sound.h"
#include "ui/fonts.h"
#include "ui/theme.h"

namespace velka {
namespace {

// The window operations of the launch controller. The runner outlives the application, so
// the functions may hold it; the waiter's thread reaches the window through a waker only.
LaunchWindowHooks launch_window_hooks(ui::UiContext& ctx) {
  const ui::Waker waker = ctx.waker();
  return LaunchWindowHooks{
      .hide = [&ctx] { ctx.send(ui::ViewportCommand::hide); },
      .focus = [&ctx] { ctx.send(ui::ViewportCommand::focus); },
      .click = ui::play_click,
      .open_log_tracker = {},  // set by the caller, which holds the overlays
      .close_settings = {},    // set by the caller, which holds the screens
      .waiter = {.show_and_raise =
                     [waker] {
                       waker.send(ui::ViewportCommand::show);
                       waker.send(ui::ViewportCommand::focus);
                     },
                 .repaint = [waker] { waker.request_repaint(); }},
  };
}

std::string settings_not_loaded_text(std::string_view unread) {
  return fmt::format("settings not loaded, and this session's changes are not saved: {}", unread);
}

}  // namespace

std::unique_ptr<LauncherApp> start_main_app(const Environment& env) {
  auto app = std::make_unique<LauncherApp>(env);
  app->background.start_decoding();
  return app;
}

std::unique_ptr<LauncherApp> create_main_app(ui::UiContext& ctx, std::unique_ptr<LauncherApp> app) {
  ui::apply_base_style(ctx);
  const Environment& env = app->env;
  app->startup_estimate_ms = read_startup_estimate_ms(env.layout.logs_dir() / "startup-time.txt");

  // Read once: the settings take a blank player name from it, the account panel shows it.
  std::optional<LauncherAccount> launcher_account = read_launcher_account(env.official_dir());
  LoadedSettings settings = read_settings(env.layout.settings_path(), [&] {
    return launcher_account ? std::optional(launcher_account->name) : std::nullopt;
  });
  app->shared.config = std::move(settings.config);
  if (settings.unread) {
    app->shared.settings_unread = true;
    app->shared.show_error(settings_not_loaded_text(*settings.unread));
  }
  const auto choice =
      choose_ui_language(app->shared.config, get_game_option(env.layout.options_txt_path(), "lang"),
                         windows_ui_language());
  app->shared.set_language(choice.language);
  ui::setup_fonts(ctx, app->shared.config.launcher_font, choice.cyrillic, message_characters());

  app->accounts.load(std::move(launcher_account));
  LaunchWindowHooks hooks = launch_window_hooks(ctx);
  hooks.close_settings = [screens = &app->screens] { screens->close_settings(); };
  hooks.open_log_tracker = [app = app.get()] {
    app->screens.close_performance_check();
    app->log_tracker.log_query = "error";
    open_log_tracker(app->log_tracker, app->env.layout.logs_dir());
  };
  app->launch.set_window(std::move(hooks));
  app->install.start_check(app->shared.config);
  app->accounts.refresh_if_due_at_start(env.clock.unix_seconds());
  return app;
}

}  // namespace velka
