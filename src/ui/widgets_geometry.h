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

}  // namespace velka::ui
