#include "app/startup.h"

#include <thread>

#include "accounts/stored_sign_in.h"
#include "accounts/token_chain.h"
#include "app/background_picture.h"
#include "app/startup_estimate.h"
#include "install/install_check.h"
#include "install/options_file.h"
#include "ui/fonts.h"
#include "ui/theme.h"
#include "util/unicode.h"

namespace velka {
namespace {

void start_install_check(LauncherApp& app) {
  auto [result_tx, result_rx] = make_channel<bool>();
  app.install_check_thread = std::jthread(install_check_thread, app.config, std::move(result_tx),
                                          install_context(app.layout));
  app.install_check_rx = std::move(result_rx);
}

void start_picture_thread(LauncherApp& app) {
  auto [picture_tx, picture_rx] = make_channel<RgbaImage>();
  app.picture_thread = std::jthread(background_image_thread, std::move(picture_tx));
  app.picture_rx = std::move(picture_rx);
}

}  // namespace

std::unique_ptr<LauncherApp> create_main_app(ui::UiContext& ctx, const DataLayout& layout) {
  ui::apply_base_style(ctx);
  auto app = std::make_unique<LauncherApp>(layout);
  start_picture_thread(*app);
  app->startup_estimate_ms = read_startup_estimate_ms(layout.logs_dir() / "startup-time.txt");
  app->config = load_settings();
  const auto choice = choose_ui_language(
      app->config, get_game_option(layout.options_txt_path(), "lang"), windows_ui_language());
  app->language = choice.language;
  ui::setup_fonts(ctx, app->config.launcher_font, choice.cyrillic);

  app->launcher_account = read_launcher_account();
  if (trim_unicode_whitespace(app->config.username).empty()) {
    app->config.username = app->launcher_account ? app->launcher_account->name : "Player";
  }
  app->ms_account = load_account(layout.account_json_path());
  start_install_check(*app);
  refresh_stored_sign_in_at_start(app->account_job, app->ms_account, unix_now_seconds(),
                                  token_chain_context());
  return app;
}

}  // namespace velka
