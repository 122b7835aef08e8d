#pragma once

#include <imgui.h>

#include <array>
#include <string>
#include <string_view>

#include "ui/fonts.h"

namespace velka::ui {

class UiContext;

// The launcher's own flat, square-cornered widgets. Each draws into the current ImGui window
// at the layout cursor, once per frame, and reports what the player did in that frame; the
// edited value belongs to the caller. Widgets that edit a value take their ImGui id from the
// value's address, so each needs a value of its own; a button's id is its text.

// The size of a text in a font on one line, or wrapped at `wrap_width` when it is above 0.
ImVec2 text_size(UiContext& ctx, SizedFont font, std::string_view text, float wrap_width = 0.f);

// Paints a text, unformatted, at a place in the current window, without taking layout room.
void draw_text(UiContext& ctx, SizedFont font, ImVec2 position, ImU32 colour, std::string_view text,
               float wrap_width = 0.f);

// A non-interactive label, wrapped at the window's content edge.
void styled_label(UiContext& ctx, std::string_view text, SizedFont font, ImU32 colour);

// How wide sound_button draws a button with this text and minimum width.
float sound_button_width(UiContext& ctx, std::string_view text, float min_width);

// A button that plays the click when clicked; true in the frame it was clicked.
bool sound_button(UiContext& ctx, std::string_view text, float min_width, float height);

// An on/off box with a label over the whole available width, all of it clickable; true in
// the frame the value was flipped.
bool toggle_row(UiContext& ctx, std::string_view label, bool& value);

// Three equal segments, one of them selected; true in the frame the index changed.
bool segmented_choice(UiContext& ctx, const std::array<std::string_view, 3>& labels, int& index,
                      float width_hint);

// A label over a slider from min to max (on the grid of `step` when it is not 0), as wide as
// the item width the caller pushed, else slider_width. The value is written while the player moves the slider; true when
// the caller should store it: when a drag ended, or when the value changed outside a drag.
bool labeled_slider(UiContext& ctx, std::string_view label, double& value, double min, double max,
                    double step);

// What a text field keeps of the text as typed, for fields that accept only some texts: it
// keeps some of the typed characters, in order.
using TextFilter = std::string (*)(std::string_view typed);

// A single-line text field showing `hint` while empty; true in the frame the text changed.
// With a filter the field holds, and shows while it is being edited, only what the filter
// keeps. Escape ends an edit and keeps the text as typed so far.
bool text_field(UiContext& ctx, std::string& text, float width, std::string_view hint,
                TextFilter filter = nullptr);

// Leaves `height` more space below the last item, on top of the usual item spacing.
void add_space(float height);

// A horizontal bar 14 high, filled with the accent over the given share of its width.
void draw_score_bar(float fraction, float width);

}  // namespace velka::ui
