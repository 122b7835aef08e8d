#include "app/notice/already_open_app.h"

#include "app/screen_parts/full_window_panel.h"
#include "settings/message_catalog.h"
#include "ui/fonts.h"
#include "ui/palette.h"
#include "ui/theme.h"
#include "ui/widgets.h"

namespace velka {
namespace {

void draw_already_open(ui::UiContext& ctx) {
  const UiLanguage language = windows_ui_language();
  ui::styled_label(ctx, tr(language, MessageId::already_open_title), {ui::FontFamily::bold, 20},
                   ui::palette::bright_text);
  ui::styled_label(ctx, tr(language, MessageId::already_open_hint),
                   {ui::FontFamily::proportional, 14}, ui::palette::label_text);
  ImGui::Dummy(ImVec2(0, 12));
  if (ui::sound_button(ctx, tr(language, MessageId::close), 110, 36)) {
    ctx.send(ui::ViewportCommand::close);
  }
}

class AlreadyOpenApp : public ui::App {
 public:
  void update(ui::UiContext& ctx) override {
    begin_full_window_panel("##notice", ImVec2(28, 28));
    draw_already_open(ctx);
    end_full_window_panel();
  }
};

}  // namespace

std::unique_ptr<ui::App> create_already_open_app(ui::UiContext& ctx) {
  ui::apply_base_style(ctx);
  ui::setup_fonts(ctx, "rajdhani", is_cyrillic(windows_ui_language()), message_characters());
  return std::make_unique<AlreadyOpenApp>();
}

}  // namespace velka
