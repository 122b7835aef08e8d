/*
 * Hands out each row's value from maps keyed by row name, making an entry on first use. Switch and
 * segment values are reset to the shown state on every call; a slider's value is reset only while
 * it is not held.
 */
#include "app/settings/options/options_widget_values.h"

namespace velka {

// The entry keeps one address across frames, and the stored state overwrites any earlier edit, so
// the row always starts the frame from the config.
bool& OptionsWidgetValues::switch_value(std::string_view row, bool shown) {
  bool& value = entry(switches_, row);
  value = shown;
  return value;
}

int& OptionsWidgetValues::segment_value(std::string_view row, int shown) {
  int& value = entry(segments_, row);
  value = shown;
  return value;
}

double& OptionsWidgetValues::slider_value(std::string_view row, double shown) {
  Slider& slider = entry(sliders_, row);
  // While held, the value dragged so far is kept and `shown` is ignored. Otherwise a change made
  // elsewhere appears at once.
  if (!slider.held) slider.value = shown;
  return slider.value;
}

void OptionsWidgetValues::set_slider_held(std::string_view row, bool held) {
  entry(sliders_, row).held = held;
}

}  // namespace velka
