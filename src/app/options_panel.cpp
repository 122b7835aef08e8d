#include "app/options_panel.h"

#include "settings/message_catalog.h"
#include "ui/theme.h"

namespace velka {

void draw_options_panel(LauncherApp& app, ui::UiContext& ctx) {
  app.options_cache.refresh_if_stale(app.env.clock.steady_now());
  ui::draw_heading_label(ctx, tr(app.shared.language, MessageId::options));
}

}  // namespace velka
