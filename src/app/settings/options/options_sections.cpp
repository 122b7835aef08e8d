// The options panel's rows over the launcher's own settings, and the kinds of row every
// section is made of.

#include "app/settings/options/options_sections.h"

#include <imgui.h>

#include <cmath>
#include <span>

#include "ui/palette.h"
#include "ui/widgets.h"

namespace velka {
namespace {

// The fonts of the three kinds of text row, with sizes in logical pixels.
constexpr ui::SizedFont heading_font{ui::FontFamily::semibold, 14.f};
constexpr ui::SizedFont hint_font{ui::FontFamily::proportional, 12.f};
constexpr ui::SizedFont label_font{ui::FontFamily::proportional, 13.f};
// Widths in logical pixels of the launcher-font combo, of each window size box and of each text
// field.
constexpr float launcher_font_box_width = 200.f;
constexpr float window_size_box_width = 90.f;
constexpr float text_field_width = 320.f;
// An address that tells people what the field wants; never contacted.
constexpr std::string_view server_address_example = "play.example.net";

// The memory slider moves in whole steps from the range's minimum.
std::uint32_t on_memory_grid(std::uint32_t value) {
  // Rounds to the nearest step, not down. For example, 3000 gives (3000 - 2048) / 512 = 1.86,
  // which becomes 2 steps, so the result is 2048 + 1024 = 3072.
  const double steps =
      std::round((static_cast<double>(value) - memory_range.min) / memory_range.step);
  // The top grid point, 2048 + 20 * 512, is exactly 12288. The clamp pulls any point outside the
  // range back to an end.
  return clamp_to_range(static_cast<std::uint32_t>(memory_range.min + steps * memory_range.step),
                        memory_range);
}

// The toolkit's slider over `ram_mb`, without a value box; the settings are saved at every
// step, also while the slider is dragged.
void memory_slider(OptionsPanelFrame& frame) {
  Config& config = frame.config();
  // Works on a copy so that `ram_mb` changes, and is saved, only when the snapped value differs.
  // The empty format string hides the number on the slider.
  std::uint32_t value = config.ram_mb;
  const std::uint32_t min = memory_range.min;
  const std::uint32_t max = memory_range.max;
  if (ImGui::SliderScalar("##memory", ImGuiDataType_U32, &value, &min, &max, "")) {
    value = on_memory_grid(value);
    // A drag step that snaps to the same grid point leaves `ram_mb` alone and does not save.
    if (value != config.ram_mb) {
      config.ram_mb = value;
      frame.app.shared.save_settings();
    }
  }
}

// One number box that drags 4 a logical pixel and takes typed numbers; true when changed.
bool window_size_box(const char* id, std::uint32_t& value, SettingRange range) {
  // DragScalar reads its bounds through pointers of the data type, so the int range is copied into
  // unsigned locals.
  const auto min = static_cast<std::uint32_t>(range.min);
  const auto max = static_cast<std::uint32_t>(range.max);
  ImGui::SetNextItemWidth(window_size_box_width);
  // AlwaysClamp also clamps numbers that are typed in, not only dragged ones.
  return ImGui::DragScalar(id, ImGuiDataType_U32, &value, window_size_drag_speed, &min, &max, "%u",
                           ImGuiSliderFlags_AlwaysClamp);
}

void setting_text_field(OptionsPanelFrame& frame, std::string& value, std::string_view hint) {
  // Saves whenever the field reports an edit, which can mean once per changed frame while typing.
  if (ui::text_field(frame.ctx, value, text_field_width, hint)) frame.app.shared.save_settings();
}

}  // namespace

void setting_switch(OptionsPanelFrame& frame, const SettingSwitch& row) {
  // toggle_row writes the Config field through the member pointer, so it already holds the new
  // state before the effect below runs.
  if (!ui::toggle_row(frame.ctx, tr(frame.language(), row.label), frame.config().*row.field)) {
    return;
  }
  switch (row.effect) {
    case SwitchEffect::save_only:
      frame.app.shared.save_settings();
      break;
    // These two effects only set flags for the end of the frame; this function does not save for
    // them.
    case SwitchEffect::resource_packs:
      frame.changes.resource_pack_switched = true;
      break;
    case SwitchEffect::mods:
      frame.changes.mods_switched = true;
      break;
  }
}

void section_heading(ui::UiContext& ctx, std::string_view text) {
  ui::styled_label(ctx, text, heading_font, ui::palette::label_text);
}

void hint_row(ui::UiContext& ctx, std::string_view text) {
  ui::styled_label(ctx, text, hint_font, ui::palette::muted_text);
}

void label_row(ui::UiContext& ctx, std::string_view text) {
  ui::styled_label(ctx, text, label_font, ui::palette::bright_text);
}

std::optional<int> option_slider(OptionsPanelFrame& frame, std::string_view id,
                                 std::string_view label, int shown, SettingRange range) {
  OptionsWidgetValues& values = frame.app.options_widgets;
  // The dragged value lives in `options_widgets` under `id`, so it outlives the frame until the
  // drag ends.
  double& value = values.slider_value(id, shown);
  const bool take = ui::labeled_slider(frame.ctx, label, value, range.min, range.max, range.step);
  // IsItemActive reads the last item drawn. It must come straight after labeled_slider, before any
  // other widget.
  values.set_slider_held(id, ImGui::IsItemActive());
  if (!take) return std::nullopt;
  // lround rounds half away from zero: 4.5 becomes 5 and -4.5 becomes -5.
  return static_cast<int>(std::lround(value));
}

void draw_memory_section(OptionsPanelFrame& frame) {
  const UiLanguage language = frame.language();
  section_heading(frame.ctx, tr(language, MessageId::memory));
  memory_slider(frame);
  // Reads `ram_mb` after the slider, so it shows this frame's snapped value.
  label_row(frame.ctx, tr_args(language, MessageId::memory_for_game,
                               {std::to_string(frame.config().ram_mb)}));
}

void draw_window_section(OptionsPanelFrame& frame) {
  Config& config = frame.config();
  ui::add_space(section_gap);
  section_heading(frame.ctx, tr(frame.language(), MessageId::window));
  if (ui::toggle_row(frame.ctx, tr(frame.language(), MessageId::fullscreen), config.fullscreen)) {
    frame.app.shared.save_settings();
  }
  // In fullscreen the size boxes are neither drawn nor clamped.
  if (config.fullscreen) return;
  // Clamping first lets the boxes draw in-range values. A clamp on its own counts as a change and
  // is saved.
  bool changed = clamp_window_size(config);
  // `|=` instead of `||` keeps the height box drawn even when the width box changed.
  changed |= window_size_box("##window_width", config.width, window_width_range);
  ImGui::SameLine();
  ui::styled_label(frame.ctx, "x", label_font, ui::palette::label_text);
  ImGui::SameLine();
  changed |= window_size_box("##window_height", config.height, window_height_range);
  if (changed) frame.app.shared.save_settings();
}

void draw_launcher_font_section(OptionsPanelFrame& frame) {
  Config& config = frame.config();
  ui::add_space(section_gap);
  section_heading(frame.ctx, tr(frame.language(), MessageId::launcher_font));
  const std::span<const ui::LauncherFont> fonts = ui::launcher_fonts();
  // Index of the stored font in `fonts`. It names the closed combo and marks the highlighted
  // entry.
  const std::size_t shown = launcher_font_choice(config.launcher_font);
  const std::string preview(fonts[shown].display_name);
  ImGui::SetNextItemWidth(launcher_font_box_width);
  // EndCombo is called only when BeginCombo returned true, as ImGui requires.
  if (!ImGui::BeginCombo("##launcher_font", preview.c_str())) return;
  for (std::size_t i = 0; i < fonts.size(); ++i) {
    const std::string name(fonts[i].display_name);
    // Picking the font already stored does nothing. A new pick only sets `launcher_font_picked`,
    // with no save here.
    if (ImGui::Selectable(name.c_str(), i == shown) && fonts[i].id != config.launcher_font) {
      config.launcher_font = std::string(fonts[i].id);
      frame.changes.launcher_font_picked = true;
    }
  }
  ImGui::EndCombo();
}

void draw_game_section(OptionsPanelFrame& frame) {
  const UiLanguage language = frame.language();
  Config& config = frame.config();
  ui::add_space(section_gap);
  section_heading(frame.ctx, tr(language, MessageId::game));
  // Rows built in place instead of from a table: this one rebuilds the resource-pack list at the
  // end of the frame, and the next one updates the mods folder.
  setting_switch(frame, {MessageId::resource_pack_toggle, &Config::low_on_fire,
                         SwitchEffect::resource_packs});
  setting_switch(frame, {MessageId::shaders_toggle, &Config::shaders, SwitchEffect::mods});
  ui::add_space(4.f);
  hint_row(frame.ctx, tr(language, MessageId::quick_join_label));
  // The example address is only a hint shown while the field is empty.
  setting_text_field(frame, config.quick_join, server_address_example);
  setting_switch(frame, {MessageId::auto_join_last, &Config::auto_join_last,
                         SwitchEffect::save_only});
}

void draw_launcher_section(OptionsPanelFrame& frame) {
  const UiLanguage language = frame.language();
  Config& config = frame.config();
  ui::add_space(section_gap);
  section_heading(frame.ctx, tr(language, MessageId::launcher_section));
  for (const SettingSwitch& row : launcher_section_switches()) setting_switch(frame, row);

  label_row(frame.ctx, tr(language, MessageId::preload_toggle));
  // segment_value resets the index from `config.preload` every frame. The reference is used only
  // within this frame.
  int& preload = frame.app.options_widgets.segment_value("preload", preload_index(config.preload));
  // The labels' order is the index order that preload_value maps to a stored text.
  if (ui::segmented_choice(frame.ctx, {tr(language, MessageId::auto_value), "ON", "OFF"}, preload,
                           segments_width)) {
    config.preload = std::string(preload_value(preload));
    frame.app.shared.save_settings();
  }
  hint_row(frame.ctx, tr(language, MessageId::preload_hint));

  // The label shows the stored count. That count changes only once option_slider reports a choice,
  // not while the slider is dragged.
  const int threads = static_cast<int>(config.cpu_reserve);
  if (const auto chosen = option_slider(
          frame, "cpu_reserve",
          tr_args(language, MessageId::cpu_reserve, {std::to_string(threads)}), threads,
          cpu_reserve_range)) {
    config.cpu_reserve = static_cast<std::uint32_t>(*chosen);
    frame.app.shared.save_settings();
  }
  // A `ui_scale` of 1.0 gives 100. The slider moves in steps of 5 from 80 to 140.
  const int percent = ui_scale_percent(config.ui_scale);
  if (const auto chosen = option_slider(
          frame, "ui_scale", tr_args(language, MessageId::launcher_size, {std::to_string(percent)}),
          percent, ui_scale_percent_range)) {
    config.ui_scale = ui_scale_from_percent(*chosen);
    frame.app.shared.save_settings();
  }

  label_row(frame.ctx, tr(language, MessageId::garbage_collector));
  int& collector = frame.app.options_widgets.segment_value("gc", gc_index(config.gc));
  // The label order is the index order that gc_value maps to a stored text.
  if (ui::segmented_choice(frame.ctx, {"G1", "ZGC", "Parallel"}, collector, segments_width)) {
    config.gc = std::string(gc_value(collector));
    frame.app.shared.save_settings();
  }
}

void draw_advanced_section(OptionsPanelFrame& frame) {
  const UiLanguage language = frame.language();
  Config& config = frame.config();
  ui::add_space(section_gap);
  section_heading(frame.ctx, tr(language, MessageId::advanced));
  hint_row(frame.ctx, tr(language, MessageId::extra_jvm_arguments));
  // Empty hint: the field shows no placeholder.
  setting_text_field(frame, config.extra_jvm, "");
  hint_row(frame.ctx, tr(language, MessageId::java_path_label));
  setting_text_field(frame, config.java_path, "");
}

}  // namespace velka
