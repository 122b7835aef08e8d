/*
 * Draws the language and game-font pickers, each a label slot followed by a combo. draw_pickers
 * measures both labels and asks picker_layout whether they fit on one line. It then draws the
 * language row, putting the game-font picker beside it when there is room and on its own row
 * beneath when there is not. The changes are gathered in PickerChanges, and apply_changes acts on
 * them only after both pickers are drawn.
 */
#include "app/settings/picker_rows.h"

#include <cfloat>
#include <string>
#include <string_view>

#include "settings/message_catalog.h"
#include "ui/fonts.h"
#include "ui/palette.h"

namespace velka {
namespace {

constexpr ui::SizedFont label_font{ui::FontFamily::proportional, 15};

float label_width(ui::UiContext& ctx, std::string_view text) {
  // Measures at the label font's own size with no wrapping (FLT_MAX width, wrap 0). picker_layout
  // uses the result.
  return ctx.font(label_font.family, label_font.size)
      ->CalcTextSizeA(label_font.size, FLT_MAX, 0.0f, text.data(), text.data() + text.size())
      .x;
}

// A slot `width` wide and a button high, with the text at its left edge, centred
// vertically.
void picker_label(ui::UiContext& ctx, std::string_view text, float width) {
  const float height = ImGui::GetFrameHeight();
  const ImVec2 slot = ImGui::GetCursorScreenPos();
  // Dummy reserves the slot in the layout, because text drawn straight onto the draw list takes up
  // no layout space.
  ImGui::Dummy(ImVec2(width, height));
  // The text is centred vertically. With a frame height of 23, the offset is (23 - 15) / 2 = 4.
  ImGui::GetWindowDrawList()->AddText(ctx.font(label_font.family, label_font.size), label_font.size,
                                      ImVec2(slot.x, slot.y + (height - label_font.size) / 2),
                                      ui::palette::label_text, text.data(),
                                      text.data() + text.size());
  ImGui::SameLine();
}

// The language picker; true when a language other than the current one was picked.
bool language_combo(SharedState& shared) {
  const UiLanguage current = shared.language();
  // The closed combo's text is taken before any pick, so it shows the old language until the next
  // frame.
  const std::string closed(language_display_name(current));
  bool changed = false;
  ImGui::SetNextItemWidth(picker_width);
  if (ImGui::BeginCombo("##language", closed.c_str(), ImGuiComboFlags_HeightLarge)) {
    for (const UiLanguage language : all_ui_languages) {
      const std::string name(language_display_name(language));
      // Reselecting the current language is ignored. A new one is set on `shared` at once, during
      // the combo.
      if (ImGui::Selectable(name.c_str(), language == current) && language != current) {
        shared.set_language(language);
        changed = true;
      }
    }
    ImGui::EndCombo();
  }
  return changed;
}

// The game-font picker; true when an entry other than the stored one was picked.
bool game_font_combo(SharedState& shared) {
  Config& config = shared.config;
  const UiLanguage language = shared.language();
  const std::string closed = game_font_label(language, config.game_font);
  // None when the stored id is not in the table; then no entry is highlighted.
  const std::optional<std::size_t> selected = game_font_index(config.game_font);
  bool changed = false;
  ImGui::SetNextItemWidth(picker_width);
  if (ImGui::BeginCombo("##game_font", closed.c_str(), ImGuiComboFlags_HeightLarge)) {
    const auto fonts = game_font_table();
    for (std::size_t i = 0; i < fonts.size(); ++i) {
      // The index pushed as an ID keeps each Selectable's ID distinct even if two entries show the
      // same label.
      ImGui::PushID(static_cast<int>(i));
      const std::string name = game_font_label(language, fonts[i].id);
      if (ImGui::Selectable(name.c_str(), selected == i) && fonts[i].id != config.game_font) {
        config.game_font = std::string(fonts[i].id);
        changed = true;
      }
      ImGui::PopID();
    }
    ImGui::EndCombo();
  }
  return changed;
}

void apply_changes(const PickerParts& pickers, ui::UiContext& ctx, const PickerChanges& changes) {
  SharedState& shared = pickers.shared;
  // Both apply calls below get the same pair of file targets.
  const PickerFiles files{.settings_file = shared.settings_to_save(),
                          .options_txt = pickers.options_txt};
  Config& config = shared.config;
  if (changes.language) {
    const std::optional<StatusText> failure =
        apply_language_change(config, shared.language(), files);
    // Fonts are rebuilt for the language now set, even when applying it failed; the error is shown
    // afterwards.
    ui::setup_fonts(ctx, config.launcher_font, is_cyrillic(shared.language()),
                    message_characters());
    if (failure) shared.show_error(failure->text);
  }
  if (changes.game_font) {
    StatusText status = apply_game_font_change(config, shared.language(), files);
    // The status's error flag decides whether its text is shown as an error or as info.
    if (status.error) {
      shared.show_error(std::move(status.text));
    } else {
      shared.show_info(std::move(status.text));
    }
  }
}

}  // namespace

bool draw_language_row(SharedState& shared, ui::UiContext& ctx, const PickerLayout& layout,
                       bool& game_font_changed) {
  const UiLanguage language = shared.language();
  picker_label(ctx, tr(language, MessageId::language), layout.language_label_width);
  const bool changed = language_combo(shared);
  // `game_font_changed` is written only in this branch; on the other path the caller's value is
  // left as it was.
  if (layout.side_by_side) {
    // Adds `picker_gap` to the usual item spacing between the two pickers.
    ImGui::SameLine(0.0f, ImGui::GetStyle().ItemSpacing.x + picker_gap);
    picker_label(ctx, tr(language, MessageId::game_font), layout.game_font_label_width);
    game_font_changed = game_font_combo(shared);
  }
  return changed;
}

bool draw_game_font_combo(SharedState& shared, ui::UiContext& ctx, const PickerLayout& layout) {
  picker_label(ctx, tr(shared.language(), MessageId::game_font), layout.game_font_label_width);
  return game_font_combo(shared);
}

void draw_pickers(const PickerParts& pickers, ui::UiContext& ctx) {
  const UiLanguage language = pickers.shared.language();
  const PickerLayout layout = picker_layout(
      ImGui::GetContentRegionAvail().x, label_width(ctx, tr(language, MessageId::language)),
      label_width(ctx, tr(language, MessageId::game_font)), ImGui::GetStyle().ItemSpacing.x);
  PickerChanges changes;
  changes.language = draw_language_row(pickers.shared, ctx, layout, changes.game_font);
  // When the pickers do not fit on one line, the game-font picker gets a row of its own under the
  // language row.
  if (!layout.side_by_side) changes.game_font = draw_game_font_combo(pickers.shared, ctx, layout);
  // Changes are applied once per frame, after both pickers have been drawn.
  apply_changes(pickers, ctx, changes);
}

}  // namespace velka
