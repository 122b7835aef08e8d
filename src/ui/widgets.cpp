#include "ui/widgets.h"

#define IMGUI_DEFINE_MATH_OPERATORS
#include <imgui_internal.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cfloat>
#include <chrono>

#include "ui/click_sound.h"
#include "ui/palette.h"
#include "ui/runner.h"
#include "ui/theme.h"
#include "ui/widgets_geometry.h"

namespace velka::ui {
namespace {

constexpr SizedFont button_font{FontFamily::semibold, 14.f};
constexpr SizedFont segment_font{FontFamily::semibold, 13.f};
constexpr SizedFont toggle_font{FontFamily::proportional, 14.f};
constexpr SizedFont slider_label_font{FontFamily::proportional, 13.f};
constexpr SizedFont text_field_font{FontFamily::proportional, 14.f};

constexpr float toggle_row_height = 26.f;
constexpr float toggle_box_size = 20.f;
constexpr float toggle_mark_inset = 6.f;
constexpr float toggle_label_gap = 12.f;
constexpr float segment_height = 36.f;
constexpr float score_bar_height = 14.f;
constexpr float text_field_margin_x = 10.f;
constexpr float text_field_margin_y = 8.f;
constexpr float stroke_width = 1.f;
constexpr float caret_width = 2.f;

// A text as ImGui's begin/end pair; ImGui measures to the first NUL when the end is null.
struct TextRange {
  const char* begin;
  const char* end;
};

TextRange text_range(std::string_view text) {
  const char* begin = text.empty() ? "" : text.data();
  return {begin, begin + text.size()};
}

ImFont* font_of(UiContext& ctx, SizedFont font) {
  return ctx.font(font.family, font.size);
}

}  // namespace

ImVec2 text_size(UiContext& ctx, SizedFont font, std::string_view text, float wrap_width) {
  const TextRange range = text_range(text);
  return font_of(ctx, font)->CalcTextSizeA(font.size, FLT_MAX, wrap_width, range.begin, range.end);
}

void draw_text(UiContext& ctx, SizedFont font, ImVec2 position, ImU32 colour, std::string_view text,
               float wrap_width) {
  const TextRange range = text_range(text);
  ImGui::GetWindowDrawList()->AddText(font_of(ctx, font), font.size, position, colour, range.begin,
                                      range.end, wrap_width);
}

namespace {

void draw_centred_text(UiContext& ctx, SizedFont font, const ImRect& area, ImU32 colour,
                       std::string_view text) {
  const ImVec2 size = text_size(ctx, font, text);
  draw_text(ctx, font, area.GetCenter() - size * 0.5f, colour, text);
}

void draw_box(const ImRect& box, ImU32 fill, ImU32 outline) {
  ImDrawList* draw_list = ImGui::GetWindowDrawList();
  draw_list->AddRectFilled(box.Min, box.Max, fill);
  draw_list->AddRect(box.Min, box.Max, outline, 0.f, 0, stroke_width);
}

void draw_outline(const ImRect& box, bool highlighted) {
  ImGui::GetWindowDrawList()->AddRect(box.Min, box.Max,
                                      highlighted ? palette::bright_text : palette::outline, 0.f, 0,
                                      stroke_width);
}

ImRect last_item_rect() {
  return {ImGui::GetItemRectMin(), ImGui::GetItemRectMax()};
}

void hand_cursor_while(bool hovered) {
  if (hovered) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
}

// A click area of the given size at the layout cursor; true when clicked this frame.
bool click_area(const char* id, ImVec2 size) {
  const bool clicked = ImGui::InvisibleButton(id, size);
  if (clicked) play_click();
  return clicked;
}

// A drag counts once the pointer moved past ImGui's drag threshold while pressed.
bool drag_in_progress() {
  return ImGui::IsItemActive() && ImGui::IsMouseDragging(ImGuiMouseButton_Left);
}

bool drag_ended() {
  return ImGui::IsItemDeactivated() && ImGui::IsMouseReleased(ImGuiMouseButton_Left) &&
         ImGui::IsMouseDragPastThreshold(ImGuiMouseButton_Left);
}

void draw_toggle_box(const ImRect& row, bool on, bool hovered) {
  const ImVec2 box_min(row.Min.x, row.GetCenter().y - toggle_box_size / 2.f);
  const ImRect box(box_min, box_min + ImVec2(toggle_box_size, toggle_box_size));
  draw_box(box, on ? palette::accent : palette::widget_fill,
           hovered ? palette::bright_text : palette::outline);
  if (on) {
    const ImVec2 inset(toggle_mark_inset, toggle_mark_inset);
    ImGui::GetWindowDrawList()->AddRectFilled(box.Min + inset, box.Max - inset,
                                              palette::bright_text);
  }
}

// Returns whether the segment was clicked.
bool segment(UiContext& ctx, std::string_view label, int position, bool selected, float width) {
  ImGui::PushID(position);
  const bool clicked = click_area("##segment", ImVec2(width, segment_height));
  ImGui::PopID();
  const bool hovered = ImGui::IsItemHovered();
  const ImU32 fill = selected  ? palette::accent
                     : hovered ? palette::widget_hover_fill
                               : palette::widget_fill;
  const ImRect area = last_item_rect();
  draw_box(area, fill, hovered || selected ? palette::bright_text : palette::outline);
  draw_centred_text(ctx, segment_font, area, palette::bright_text, label);
  hand_cursor_while(hovered);
  return clicked;
}

// Where a text field shows its text: inside the frame's margins, scrolled left while the
// caret is past the right edge, as ImGui lays it out.
struct FieldText {
  ImRect frame;
  float scroll_x;

  ImVec2 origin() const {
    return frame.Min + ImVec2(text_field_margin_x - scroll_x, text_field_margin_y);
  }
};

void paint_field_text(const FieldText& field, const std::string& text) {
  const ImVec4 clip(field.frame.Min.x, field.frame.Min.y, field.frame.Max.x, field.frame.Max.y);
  ImGui::GetWindowDrawList()->AddText(ImGui::GetFont(), ImGui::GetFontSize(), field.origin(),
                                      palette::bright_text, text.data(), text.data() + text.size(),
                                      0.f, &clip);
}

// The caret's distance from the start of the text, measured over the edit buffer's
// characters as ImGui measures it.
float caret_offset(const ImGuiInputTextState& state) {
  const ImFont* font = ImGui::GetFont();
  const float scale = ImGui::GetFontSize() / font->FontSize;
  float offset = 0.f;
  for (int i = 0; i < state.Stb.cursor && i < state.CurLenW; ++i) {
    offset += font->GetCharAdvance(state.TextW[i]) * scale;
  }
  return offset;
}

// A bar caret_width wide, centred on the gap before the character at the cursor, as tall as
// ImGui's own caret. Blinking needs frames while nothing else moves, so the field asks for
// one at each change.
void paint_caret(UiContext& ctx, const FieldText& field, const ImGuiInputTextState& state) {
  const float blink_seconds = state.CursorAnim;
  const auto next_change = std::chrono::duration<float>(seconds_to_caret_change(blink_seconds));
  ctx.request_repaint_after(std::chrono::ceil<std::chrono::milliseconds>(next_change));
  if (!caret_visible(blink_seconds)) return;
  const float font_size = ImGui::GetFontSize();
  const ImVec2 base = ImFloor(field.origin() + ImVec2(caret_offset(state), font_size));
  ImDrawList* draw_list = ImGui::GetWindowDrawList();
  draw_list->PushClipRect(field.frame.Min, field.frame.Max, true);
  draw_list->AddRectFilled(ImVec2(base.x - caret_width / 2.f, base.y - font_size + 0.5f),
                           ImVec2(base.x + caret_width / 2.f, base.y - 1.5f), palette::text_cursor);
  draw_list->PopClipRect();
}

// Rewrites the field's edit buffer, at each edit, to what its filter keeps; the caret stays
// behind what is kept of the text before it.
int keep_filtered_text(ImGuiInputTextCallbackData* data) {
  const auto filter = *static_cast<const TextFilter*>(data->UserData);
  const std::string_view typed(data->Buf, static_cast<std::size_t>(data->BufTextLen));
  const std::string kept = filter(typed);
  if (kept == typed) return 0;
  const std::size_t caret =
      std::min(filter(typed.substr(0, static_cast<std::size_t>(data->CursorPos))).size(),
               kept.size());
  data->DeleteChars(0, data->BufTextLen);
  data->InsertChars(0, kept.data(), kept.data() + kept.size());
  data->CursorPos = static_cast<int>(caret);
  data->SelectionStart = data->CursorPos;
  data->SelectionEnd = data->CursorPos;
  return 0;
}

// Whether the field just drawn lost the keyboard to Escape, as ImGui ends an edit.
bool edit_ended_by_escape() {
  return ImGui::IsItemDeactivated() && ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape));
}

// Sliders are slider_width wide unless the caller pushed an item width of its own
// (ImGui::PushItemWidth); ImGui's own default would be two thirds of the window.
void size_slider() {
  if (ImGui::GetCurrentWindowRead()->DC.ItemWidthStack.Size == 0) {
    ImGui::SetNextItemWidth(slider_width);
  }
}

}  // namespace

void styled_label(UiContext& ctx, std::string_view text, SizedFont font, ImU32 colour) {
  const float wrap_width = std::max(ImGui::GetContentRegionAvail().x, 1.f);
  const ImVec2 position = ImGui::GetCursorScreenPos();
  ImGui::Dummy(text_size(ctx, font, text, wrap_width));
  draw_text(ctx, font, position, colour, text, wrap_width);
}

float sound_button_width(UiContext& ctx, std::string_view text, float min_width) {
  return button_width(min_width, text_size(ctx, button_font, text).x);
}

bool sound_button(UiContext& ctx, std::string_view text, float min_width, float height) {
  const float width = sound_button_width(ctx, text, min_width);
  const TextRange id = text_range(text);
  ImGui::PushID(id.begin, id.end);
  const bool clicked = click_area("##sound_button", ImVec2(width, height));
  ImGui::PopID();
  const bool hovered = ImGui::IsItemHovered();
  const ImRect area = last_item_rect();
  draw_box(area, hovered ? palette::widget_hover_fill : palette::widget_fill,
           hovered ? palette::bright_text : palette::outline);
  draw_centred_text(ctx, button_font, area, palette::bright_text, text);
  hand_cursor_while(hovered);
  return clicked;
}

bool toggle_row(UiContext& ctx, std::string_view label, bool& value) {
  const float width = std::max(ImGui::GetContentRegionAvail().x, 1.f);
  ImGui::PushID(&value);
  const bool clicked = click_area("##toggle_row", ImVec2(width, toggle_row_height));
  ImGui::PopID();
  const bool hovered = ImGui::IsItemHovered();
  const ImRect row = last_item_rect();
  draw_toggle_box(row, value, hovered);
  const float label_height = text_size(ctx, toggle_font, label).y;
  const ImVec2 label_position(row.Min.x + toggle_box_size + toggle_label_gap,
                              row.GetCenter().y - label_height / 2.f);
  draw_text(ctx, toggle_font, label_position, palette::bright_text, label);
  hand_cursor_while(hovered);
  if (clicked) value = !value;
  return clicked;
}

bool segmented_choice(UiContext& ctx, const std::array<std::string_view, 3>& labels, int& index,
                      float width_hint) {
  std::array<float, 3> label_widths{};
  for (std::size_t i = 0; i < labels.size(); ++i) {
    label_widths[i] = text_size(ctx, segment_font, labels[i]).x;
  }
  const float width = segment_width(width_hint, label_widths);
  const int selected = index;
  bool changed = false;
  ImGui::PushID(&index);
  for (int position = 0; position < 3; ++position) {
    if (position > 0) ImGui::SameLine(0.f, 0.f);
    const bool clicked = segment(ctx, labels[position], position, position == selected, width);
    if (clicked && position != selected) {
      index = position;
      changed = true;
    }
  }
  ImGui::PopID();
  return changed;
}

bool labeled_slider(UiContext& ctx, std::string_view label, double& value, double min, double max,
                    double step) {
  styled_label(ctx, label, slider_label_font, palette::bright_text);
  double moved = value;
  size_slider();
  ImGui::PushID(&value);
  const bool slider_moved = ImGui::SliderScalar("##slider", ImGuiDataType_Double, &moved, &min,
                                                &max, "", ImGuiSliderFlags_NoRoundToFormat);
  ImGui::PopID();
  bool changed = false;
  if (slider_moved) {
    const double kept = slider_value(moved, min, max, step);
    changed = kept != value;
    value = kept;
  }
  draw_outline(last_item_rect(), ImGui::IsItemHovered() || ImGui::IsItemActive());
  return drag_ended() || (changed && !drag_in_progress());
}

bool text_field(UiContext& ctx, std::string& text, float width, std::string_view hint,
                TextFilter filter) {
  const std::string hint_text(hint);
  const std::string before = text;
  ImGui::PushFont(font_of(ctx, text_field_font));
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(text_field_margin_x, text_field_margin_y));
  // ImGui paints the text and its 1 px caret in the text colour; both are hidden here and
  // the field paints them itself, the caret in its own width, colour and rhythm.
  ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(0, 0, 0, 0));
  // ImGui draws the hint in the disabled-text colour.
  ImGui::PushStyleColor(ImGuiCol_TextDisabled, palette::muted_text);
  // The field keeps its background while hovered and while typing.
  ImGui::PushStyleColor(ImGuiCol_FrameBgHovered, palette::widget_fill);
  ImGui::PushStyleColor(ImGuiCol_FrameBgActive, palette::widget_fill);
  ImGui::PushID(&text);
  ImGui::SetNextItemWidth(width);
  bool changed = ImGui::InputTextWithHint(
      "##text_field", hint_text.c_str(), &text,
      filter ? ImGuiInputTextFlags_CallbackEdit : ImGuiInputTextFlags_None,
      filter ? keep_filtered_text : nullptr, &filter);
  ImGui::PopID();
  // ImGui puts back the text the field had when the edit began; the callers keep (and save)
  // every edit as it is typed, so the text stays as typed.
  if (edit_ended_by_escape()) {
    text = before;
    changed = false;
  }
  ImGui::PopStyleColor(4);
  const ImGuiInputTextState* editing =
      ImGui::IsItemActive() ? ImGui::GetInputTextState(ImGui::GetItemID()) : nullptr;
  const FieldText field{last_item_rect(), editing ? editing->ScrollX : 0.f};
  paint_field_text(field, text);
  if (editing) paint_caret(ctx, field, *editing);
  ImGui::PopStyleVar();
  ImGui::PopFont();
  draw_outline(field.frame, ImGui::IsItemHovered() || ImGui::IsItemActive());
  return changed;
}

void add_space(float height) {
  ImGui::SetCursorPosY(ImGui::GetCursorPosY() + height);
}

void draw_score_bar(float fraction, float width) {
  const ImVec2 size(width, score_bar_height);
  const ImVec2 origin = ImGui::GetCursorScreenPos();
  ImGui::Dummy(size);
  const ImRect bar(origin, origin + size);
  draw_box(bar, palette::widget_fill, palette::outline);
  const ImVec2 filled(score_bar_fill(fraction) * width, score_bar_height);
  ImGui::GetWindowDrawList()->AddRectFilled(origin, origin + filled, palette::accent);
}

}  // namespace velka::ui
