/*
 * Draws the PERFORMANCE CHECK box from a PerfReport each frame: a backdrop, a 640-wide centred
 * window, the title, a measuring note, the info rows, the score line and bar, the tips and Close.
 * Every text comes from perf_overlay_text. The options file is read only on frames where a render
 * distance tip needs its value. The box only reports that it should close; closing is left to the
 * caller.
 */
#include "app/overlays/perf_overlay.h"

#include <imgui_internal.h>

#include "app/overlays/overlay.h"
#include "app/overlays/perf_overlay_text.h"
#include "app/screen_parts/key_presses.h"
#include "install/options_file.h"
#include "settings/message_catalog.h"
#include "ui/palette.h"
#include "ui/widgets.h"

namespace velka {
namespace {

using ui::FontFamily;
namespace palette = ui::palette;

constexpr float content_width = 640.0f;

void space(float height) {
  ImGui::Dummy(ImVec2(0, height));
}

void draw_rows(ui::UiContext& ctx, const PerfReport& report, UiLanguage language) {
  ImGui::PushStyleVar(ImGuiStyleVar_CellPadding,
                      ImVec2(9, 3));  // 18 between columns, 6 between rows
  draw_info_rows(ctx, perf_info_rows(language, report));
  ImGui::PopStyleVar();
}

void draw_tips(ui::UiContext& ctx, const PerfReport& report, UiLanguage language,
               const std::filesystem::path& options_txt) {
  ui::styled_label(ctx, tr(language, MessageId::tips), {FontFamily::semibold, 14.0f},
                   palette::label_text);
  // The options file is read only while the advice holds a render distance tip. Otherwise no value
  // is passed.
  const std::optional<std::string> render_distance =
      perf_tips_need_render_distance(report) ? get_game_option(options_txt, "renderDistance")
                                             : std::nullopt;
  for (const PerfTip& tip : perf_tips(language, report, render_distance)) {
    ui::styled_label(ctx, tip.text, {FontFamily::proportional, 13.0f},
                     tip.all_good ? palette::information : palette::warning_text);
  }
}

// Returns whether Close was clicked.
bool draw_contents(ui::UiContext& ctx, const PerfReport& report, UiLanguage language,
                   const std::filesystem::path& options_txt) {
  ui::styled_label(ctx, tr(language, MessageId::performance_check), {FontFamily::bold, 22.0f},
                   palette::bright_text);
  space(6);
  // Until the first cycle the measuring note is shown, and the rows are still drawn from the
  // report's current values.
  if (report.cycles == 0) {
    ui::styled_label(ctx, tr(language, MessageId::measuring), {FontFamily::proportional, 14.0f},
                     palette::label_text);
  }
  draw_rows(ctx, report, language);
  space(10);
  ui::styled_label(ctx, perf_score_line(language, report.score), {FontFamily::semibold, 15.0f},
                   palette::bright_text);
  // The score is turned into a fraction of the bar. For example, 73 fills 0.73 of the 640 width.
  ui::draw_score_bar(static_cast<float>(report.score) / 100.0f, content_width);
  space(10);
  draw_tips(ctx, report, language, options_txt);
  space(12);
  return ui::sound_button(ctx, tr(language, MessageId::close), 110.0f, 36.0f);
}

}  // namespace

bool draw_performance_check(ui::UiContext& ctx, const PerfReport& report, UiLanguage language,
                            const std::filesystem::path& options_txt, bool reads_escape) {
  modal_backdrop();
  begin_overlay_window("##performance_check", content_width, 28.0f);
  const bool closed = draw_contents(ctx, report, language, options_txt);
  end_overlay_window();
  // Escape counts only while no overlay lies above this one.
  return closed || (reads_escape && key_pressed(ctx, {ImGuiKey_Escape}));
}

}  // namespace velka
