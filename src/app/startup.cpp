#include "app/startup.h"

#include "accounts/launcher_account.h"
#include "app/startup_estimate.h"
#include "install/options_file.h"
#include "ui/fonts.h"
#include "ui/theme.h"

namespace velka {

std::unique_ptr<LauncherApp> create_main_app(ui::UiContext& ctx, const Environment& env) {
  ui::apply_base_style(ctx);
  auto app = std::make_unique<LauncherApp>(env);
  app->background.start_decoding();
  app->startup_estimate_ms = read_startup_estimate_ms(env.layout.logs_dir() / "startup-time.txt");

  // Read once: the settings take a blank player name from it, the account panel shows it.
  std::optional<LauncherAccount> launcher_account = read_launcher_account(env.official_dir());
  app->shared.config = load_settings(env.layout.settings_path(), [&] {
    return launcher_account ? std::optional(launcher_account->name) : std::nullopt;
  });
  const auto choice =
      choose_ui_language(app->shared.config, get_game_option(env.layout.options_txt_path(), "lang"),
                         windows_ui_language());
  app->shared.language = choice.language;
  ui::setup_fonts(ctx, app->shared.config.launcher_font, choice.cyrillic);

  app->accounts.load(std::move(launcher_account));
  app->install.start_check(app->shared.config);
  app->accounts.refresh_if_due_at_start(env.clock.unix_seconds());
  return app;
}

}  // namespace velka
