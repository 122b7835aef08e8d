#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace velka {

// The values the options panel's widgets edit, kept from frame to frame at addresses that
// never change. A widget takes its ImGui id from the address of the value it edits, so a
// value made afresh each frame could lose a click that spans two frames; and a slider's
// dragged value has to outlive the frame until the drag ends and is reported.
class OptionsWidgetValues {
 public:
  // The value a switch row edits this frame, set to what the row shows.
  bool& switch_value(std::string_view row, bool shown);
  // The index a segmented row edits this frame, set to what the row shows.
  int& segment_value(std::string_view row, int shown);
  // The value a slider row edits this frame: while the row's slider is held, the value it
  // was moved to so far; otherwise `shown`.
  double& slider_value(std::string_view row, double shown);
  // Whether the row's slider is held (pressed or dragged) at the end of this frame.
  void set_slider_held(std::string_view row, bool held);

 private:
  struct Slider {
    double value = 0;
    bool held = false;
  };

  template <typename Value>
  static Value& entry(std::map<std::string, Value, std::less<>>& values, std::string_view row) {
    const auto found = values.find(row);
    if (found != values.end()) return found->second;
    return values.try_emplace(std::string(row)).first->second;
  }

  std::map<std::string, bool, std::less<>> switches_;
  std::map<std::string, int, std::less<>> segments_;
  std::map<std::string, Slider, std::less<>> sliders_;
};

}  // namespace velka
