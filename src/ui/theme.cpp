#include "ui/theme.h"

#include "ui/palette.h"
#include "ui/widgets.h"

namespace velka::ui {
namespace {

constexpr ImU32 window_stroke = IM_COL32(60, 60, 60, 255);
constexpr float heading_label_size = 14.f;

void set_colour(ImGuiStyle& style, ImGuiCol slot, ImU32 colour) {
  style.Colors[slot] = ImGui::ColorConvertU32ToFloat4(colour);
}

// Windows and menus have square corners, and so do widgets in every state.
void square_corners(ImGuiStyle& style) {
  style.WindowRounding = 0.f;
  style.ChildRounding = 0.f;
  style.PopupRounding = 0.f;
  style.FrameRounding = 0.f;
  style.ScrollbarRounding = 0.f;
  style.GrabRounding = 0.f;
  style.TabRounding = 0.f;
}

// ImGui has one border colour for windows and frames and no per-state border, so it carries
// the window stroke; the launcher's widgets paint their own outlines (outline colour, bright
// when hovered), and frames get no border of ImGui's own.
void strokes(ImGuiStyle& style) {
  style.WindowBorderSize = 1.f;
  style.PopupBorderSize = 1.f;
  style.FrameBorderSize = 0.f;
  set_colour(style, ImGuiCol_Border, window_stroke);
}

// The screens' full-window surface is the panel, which pushes palette::background itself;
// other windows, pop-ups and menus take the window fill.
void backgrounds(ImGuiStyle& style) {
  set_colour(style, ImGuiCol_WindowBg, palette::overlay_fill);
  set_colour(style, ImGuiCol_PopupBg, palette::overlay_fill);
  set_colour(style, ImGuiCol_TableRowBgAlt, palette::widget_fill);
  set_colour(style, ImGuiCol_ScrollbarBg, palette::widget_fill);
}

// Resting, hovered and pressed fills of the stock widgets; the foreground stroke is the text
// colour, which ImGui also uses for check marks and, here, for slider and scroll handles.
void widget_states(ImGuiStyle& style) {
  set_colour(style, ImGuiCol_Text, palette::bright_text);
  for (ImGuiCol resting : {ImGuiCol_FrameBg, ImGuiCol_Button}) {
    set_colour(style, resting, palette::widget_fill);
  }
  for (ImGuiCol hovered :
       {ImGuiCol_FrameBgHovered, ImGuiCol_ButtonHovered, ImGuiCol_HeaderHovered}) {
    set_colour(style, hovered, palette::widget_hover_fill);
  }
  for (ImGuiCol pressed : {ImGuiCol_FrameBgActive, ImGuiCol_ButtonActive, ImGuiCol_HeaderActive,
                           ImGuiCol_ScrollbarGrabActive}) {
    set_colour(style, pressed, palette::accent);
  }
  for (ImGuiCol foreground : {ImGuiCol_CheckMark, ImGuiCol_SliderGrab, ImGuiCol_SliderGrabActive,
                              ImGuiCol_ScrollbarGrabHovered}) {
    set_colour(style, foreground, palette::bright_text);
  }
  set_colour(style, ImGuiCol_ScrollbarGrab, palette::outline);
  set_colour(style, ImGuiCol_Separator, palette::outline);
}

// Selected rows and selected text take the accent.
void selection(ImGuiStyle& style) {
  set_colour(style, ImGuiCol_Header, palette::accent);
  set_colour(style, ImGuiCol_TextSelectedBg, palette::accent);
}

// ImGui's single frame padding is the button padding; frames (sliders, fields) share it, and
// the text field sets its own margins.
void spacing(ImGuiStyle& style) {
  style.ItemSpacing = ImVec2(10.f, 10.f);
  style.FramePadding = ImVec2(14.f, 8.f);
}

}  // namespace

// What of the theme ImGui 1.86 has no style field for lives elsewhere: the window and pop-up
// shadows in window_shadows.h, the hyperlink, code-background, warning and hard-error colours
// and the text cursor's colour in palette.h (the text field paints its 2 px blinking caret
// itself), the slider width in labeled_slider. Two values have no counterpart at all: the
// resize corner (ImGui sizes its grip from the font, 1.35 times its size, and no launcher
// window is resizable) and the clip margin (ImGui clips a window's content half the window
// padding inside its edge, 4 with the default padding, and a child window's at its edge).
ImGuiStyle base_style() {
  ImGuiStyle style;  // starts as ImGui's dark theme
  square_corners(style);
  strokes(style);
  backgrounds(style);
  widget_states(style);
  selection(style);
  spacing(style);
  return style;
}

// The style belongs to the ImGui context that the runner keeps current for this window.
void apply_base_style(UiContext& /*window*/) {
  ImGui::GetStyle() = base_style();
}

FontFamily heading_label_family(std::string_view text) {
  // In UTF-8, U+0400 to U+04FF are exactly the two-byte sequences led by 0xD0 to 0xD3.
  for (const char byte : text) {
    const auto value = static_cast<unsigned char>(byte);
    if (value >= 0xD0 && value <= 0xD3) return FontFamily::semibold;
  }
  return FontFamily::mono;
}

void draw_heading_label(UiContext& ctx, std::string_view text) {
  styled_label(ctx, text, {heading_label_family(text), heading_label_size},
               palette::heading_accent);
}

}  // namespace velka::ui
