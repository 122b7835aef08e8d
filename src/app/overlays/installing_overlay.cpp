#include "app/overlays/installing_overlay.h"

#include <imgui.h>

#include "app/home/home_rules.h"
#include "app/overlays/overlay.h"
#include "settings/message_catalog.h"
#include "ui/palette.h"
#include "ui/widgets.h"

namespace velka {
namespace {

constexpr float content_width = 520.0f;

bool draw_contents(ui::UiContext& ctx, const InstallProgress& progress, UiLanguage language) {
  using ui::FontFamily;
  namespace palette = ui::palette;
  const std::size_t done = progress.done.load();
  const std::size_t total = progress.total.load();
  ui::styled_label(ctx, tr(language, MessageId::installing), {FontFamily::bold, 22.0f},
                   palette::bright_text);
  ui::styled_label(ctx, progress.stage(), {FontFamily::semibold, 15.0f}, palette::bright_text);
  ui::draw_score_bar(install_bar_fill(done, total), content_width);
  ui::styled_label(ctx, install_progress_line(language, done, total, progress.bytes_written.load()),
                   {FontFamily::proportional, 13.0f}, palette::label_text);
  ui::styled_label(ctx, tr(language, MessageId::install_copy_hint),
                   {FontFamily::proportional, 12.0f}, palette::muted_text);
  ImGui::Dummy(ImVec2(0, 6));
  return ui::sound_button(ctx, tr(language, MessageId::cancel), 110.0f, 34.0f);
}

}  // namespace

bool draw_installing_overlay(ui::UiContext& ctx, const InstallProgress& progress,
                             UiLanguage language) {
  begin_overlay_window("##installing", content_width, 28.0f);
  const bool cancel_clicked = draw_contents(ctx, progress, language);
  end_overlay_window();
  return cancel_clicked;
}

}  // namespace velka
