#include "ui/widgets_geometry.h"

#include <algorithm>
#include <cmath>

namespace velka::ui {
namespace {

constexpr float button_text_margin = 28.f;
constexpr float segment_text_margin = 26.f;
constexpr float caret_on_seconds = 0.5f;
constexpr float caret_period_seconds = 1.f;

// The larger of two widths, where a width that is not a number counts as absent.
float larger(float a, float b) {
  if (std::isnan(a)) return b;
  if (std::isnan(b)) return a;
  return std::max(a, b);
}

}  // namespace

float button_width(float min_width, float text_width) {
  return larger(min_width, text_width + button_text_margin);
}

float segment_width(float width_hint, const std::array<float, 3>& label_widths) {
  float width = width_hint / 3.f;
  for (const float label : label_widths) width = larger(width, label + segment_text_margin);
  return width;
}

float score_bar_fill(float fraction) {
  if (std::isnan(fraction)) return 0.f;
  return std::clamp(fraction, 0.f, 1.f);
}

double slider_value(double value, double min, double max, double step) {
  if (step != 0.0) value = min + std::round((value - min) / step) * step;
  return std::clamp(value, std::min(min, max), std::max(min, max));
}

bool caret_visible(float blink_seconds) {
  return blink_seconds < 0.f || std::fmod(blink_seconds, caret_period_seconds) < caret_on_seconds;
}

float seconds_to_caret_change(float blink_seconds) {
  if (blink_seconds < 0.f) return caret_on_seconds - blink_seconds;
  const float phase = std::fmod(blink_seconds, caret_period_seconds);
  return phase < caret_on_seconds ? caret_on_seconds - phase : caret_period_seconds - phase;
}

}  // namespace velka::ui
