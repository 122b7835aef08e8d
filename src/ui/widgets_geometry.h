#pragma once

#include <array>

namespace velka::ui {

// Sizes and values the widgets derive from their arguments, apart from any drawing.

// A button is as wide as its minimum or its text plus 14 on each side, whichever is more;
// a text width that is not a number leaves the minimum.
float button_width(float min_width, float text_width);

// The width of each of the three segments: a third of the hint, or more when a label
// (plus 13 on each side) needs it, so that all three stay equal.
float segment_width(float width_hint, const std::array<float, 3>& label_widths);

// The share of a score bar that is filled: 0 to 1 (nothing for a value that is not a number).
float score_bar_fill(float fraction);

// A slider value kept within min to max and, when step is not 0, on the grid of steps counted
// from min.
double slider_value(double value, double min, double max, double step);

// The text cursor blinks 0.5 s on, 0.5 s off. Its clock is ImGui's blink timer of the field
// being edited: seconds since the caret last moved, counted from a little below zero, so the
// caret stays on while the player types.
bool caret_visible(float blink_seconds);

// Seconds from now until the caret next turns on or off.
float seconds_to_caret_change(float blink_seconds);

}  // namespace velka::ui
