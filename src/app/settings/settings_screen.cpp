// The SETTINGS screen: its backdrop and header, its scrolling content column and its close.
//
// Translucent colours are designed as premultiplied bytes and drawn as such
// (`ui::PremultipliedDrawing`).

#include "app/settings/settings_screen.h"

#define IMGUI_DEFINE_MATH_OPERATORS
#include <imgui_internal.h>

#include <algorithm>
#include <cfloat>
#include <string_view>

#include "app/home/backdrop.h"
#include "app/home/home_screen.h"
#include "app/screen_parts/key_presses.h"
#include "app/settings/account_panel.h"
#include "app/settings/account_panel_logic.h"
#include "app/settings/options/options_panel.h"
#include "app/settings/picker_rows.h"
#include "ui/click_sound.h"
#include "ui/palette.h"
#include "ui/runner.h"
#include "ui/theme.h"
#include "ui/widgets.h"

namespace velka {
namespace {

constexpr int settings_particles = 90;
constexpr float title_size = 30;
constexpr float status_size = 14;
constexpr float hint_size = 13;
constexpr float scroll_bar_room = 16;
constexpr float content_top = 86;     // below the header
constexpr float content_bottom = 16;  // above the area's bottom edge
constexpr float side_button_height = 40;

void draw_backdrop(const SettingsScreenParts& settings, ImDrawList& list, ImVec2 min, ImVec2 max,
                   float t) {
  if (!settings.background.covers_its_area()) list.AddRectFilled(min, max, ui::palette::background);
  draw_background_picture(settings.background, min, max);
  {
    const ui::PremultipliedDrawing premultiplied(list);
    list.AddRectFilled(min, max, IM_COL32(4, 7, 18, 193));
  }
  ember_particles(list, min, max, t, settings_particles);
}

void draw_header(const SettingsScreenParts& settings, ui::UiContext& ctx, ImDrawList& list,
                 ImVec2 min, ImVec2 max, float margin) {
  const std::string_view title = tr(settings.shared.language(), MessageId::settings);
  ImFont* font = ctx.font(ui::FontFamily::title, title_size);
  const ImVec2 extent =
      font->CalcTextSizeA(title_size, FLT_MAX, 0.0f, title.data(), title.data() + title.size());
  list.AddText(font, title_size, ImVec2(min.x + margin, min.y + 38 - extent.y / 2),
               ui::palette::bright_text, title.data(), title.data() + title.size());
  {
    // The accent at alpha 127: brighter than its alpha, so only premultiplied blending
    // draws it.
    const ui::PremultipliedDrawing premultiplied(list);
    list.AddLine(ImVec2(min.x + margin, min.y + 68), ImVec2(max.x - margin, min.y + 68),
                 IM_COL32(32, 88, 187, 127), 1.0f);
  }
  list.AddRectFilled(ImVec2(min.x + margin, min.y + 67), ImVec2(min.x + margin + 70, min.y + 70),
                     ui::palette::heading_accent);
}

// The 40 x 40 cross at the top right; true when it was clicked.
bool close_button(ImDrawList& list, ImVec2 min, ImVec2 max) {
  const ImVec2 corner(max.x - 64, min.y + 20);
  ImGui::SetCursorScreenPos(corner);
  const bool clicked = ImGui::InvisibleButton("##close_settings", ImVec2(40, 40));
  const bool hovered = ImGui::IsItemHovered();
  const ImU32 colour = hovered ? ui::palette::heading_accent : ui::palette::label_text;
  const ImVec2 centre = corner + ImVec2(20, 20);
  list.AddLine(centre - ImVec2(9, 9), centre + ImVec2(9, 9), colour, 2.0f);
  list.AddLine(centre + ImVec2(9, -9), centre + ImVec2(-9, 9), colour, 2.0f);
  return clicked;
}

// ESC leaves the screen, but not through an overlay in front of it, nor while an install
// job shows its progress over it. An open drop-down list takes the press first and closes;
// a text field being edited takes it next, to end the edit.
bool escape_closes(const SettingsScreenParts& settings, const ui::UiContext& ctx) {
  if (settings.screens.perf_open() || settings.log_tracker.logs_open ||
      settings.install.install_busy()) {
    return false;
  }
  if (!key_pressed(ctx, {ImGuiKey_Escape})) return false;
  if (ImGui::IsPopupOpen(nullptr, ImGuiPopupFlags_AnyPopup)) {
    ImGui::ClosePopupsExceptModals();
    return false;
  }
  // Set by the last frame, in which the field was being edited.
  return !ImGui::GetIO().WantTextInput;
}

void close_settings(const SettingsScreenParts& settings) {
  ui::play_click();
  settings.screens.close_settings();
  settings.launch.on_settings_closed();
}

// Narrows the current window's layout to `width` from its left edge, so the content keeps
// its width whether or not the scroll bar shows.
void limit_content_width(float width) {
  ImGuiWindow* window = ImGui::GetCurrentWindow();
  const float right = window->Pos.x + width;
  window->WorkRect.Max.x = std::min(window->WorkRect.Max.x, right);
  window->ContentRegionRect.Max.x = std::min(window->ContentRegionRect.Max.x, right);
}

void draw_status(const SettingsScreenParts& settings, ui::UiContext& ctx) {
  const auto& status = settings.shared.status;
  if (!status || !status->visible_at(settings.env.clock.steady_now())) return;
  ui::styled_label(ctx, status->text, {ui::FontFamily::proportional, status_size},
                   status->is_error ? ui::palette::error : ui::palette::information);
}

void draw_content(const SettingsScreenParts& settings, ui::UiContext& ctx) {
  ui::draw_heading_label(ctx, tr(settings.shared.language(), MessageId::account));
  draw_account_panel({.shared = settings.shared,
                      .accounts = settings.accounts,
                      .layout = settings.env.layout,
                      .clock = settings.env.clock},
                     ctx);
  ui::styled_label(ctx,
                   tr(settings.shared.language(), account_hint(settings.shared.config.account)),
                   {ui::FontFamily::proportional, hint_size}, ui::palette::muted_text);
  ui::add_space(8);
  draw_pickers({.shared = settings.shared, .options_txt = settings.env.layout.options_txt_path()},
               ctx);
  ui::add_space(14);
  draw_options_panel({.env = settings.env,
                      .shared = settings.shared,
                      .install = settings.install,
                      .launch = settings.launch,
                      .screens = settings.screens,
                      .options_cache = settings.options_cache,
                      .widgets = settings.options_widgets,
                      .import_section = settings.import_section,
                      .folders = settings.folders},
                     ctx);
  ui::add_space(14);
  draw_side_buttons(settings, ctx);
  ui::add_space(10);
  draw_status(settings, ctx);
  ui::add_space(20);
}

void draw_content_column(const SettingsScreenParts& settings, ui::UiContext& ctx, ImVec2 min,
                         ImVec2 max) {
  const SettingsColumn column = settings_column(max.x - min.x);
  const ImVec2 top_left(min.x + column.left, min.y + content_top);
  const float height = std::max(max.y - content_bottom - top_left.y, 1.0f);
  ImGui::SetCursorScreenPos(top_left);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
  const bool open = ImGui::BeginChild("##settings_content", ImVec2(column.width, height), false,
                                      ImGuiWindowFlags_NoBackground);
  ImGui::PopStyleVar();
  if (open) {
    if (settings.screens.take_settings_top()) ImGui::SetScrollY(0);
    limit_content_width(column.width - scroll_bar_room);
    // The drop-downs' lists take their margins from this; the full-window panel has none.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ui::base_style().WindowPadding);
    draw_content(settings, ctx);
    ImGui::PopStyleVar();
  }
  ImGui::EndChild();
}

}  // namespace

SettingsColumn settings_column(float area_width) {
  const float margin = std::max(0.06f * area_width, 28.0f);
  return {margin, std::min(area_width - 2 * margin, 760.0f)};
}

void draw_settings_screen(const SettingsScreenParts& settings, ui::UiContext& ctx, ImVec2 area_min,
                          ImVec2 area_max, float t) {
  ImDrawList& list = *ImGui::GetWindowDrawList();
  draw_backdrop(settings, list, area_min, area_max, t);
  const float margin = settings_column(area_max.x - area_min.x).left;
  draw_header(settings, ctx, list, area_min, area_max, margin);
  const bool closing = close_button(list, area_min, area_max) || escape_closes(settings, ctx);
  draw_content_column(settings, ctx, area_min, area_max);
  if (closing) close_settings(settings);
}

void draw_side_buttons(const SettingsScreenParts& settings, ui::UiContext& ctx) {
  const UiLanguage language = settings.shared.language();
  if (ui::sound_button(ctx, tr(language, MessageId::performance), 150, side_button_height)) {
    settings.screens.open_performance_check();
  }
  ImGui::SameLine();
  if (ui::sound_button(ctx, tr(language, MessageId::logs), 110, side_button_height)) {
    settings.screens.close_performance_check();
    open_log_tracker(settings.log_tracker, settings.env.layout.logs_dir());
  }
  if (settings.launch.can_stop_game()) {
    ImGui::SameLine();
    if (ui::sound_button(ctx, tr(language, MessageId::stop_game), 140, side_button_height)) {
      settings.launch.stop_handed_over_game();
    }
  }
  ImGui::SameLine();
  if (ui::sound_button(ctx, tr(language, MessageId::quit), 160, side_button_height)) {
    ctx.send(ui::ViewportCommand::close);
  }
}

}  // namespace velka
