#pragma once

#include <utility>

namespace velka {

// Which screen shows and whether the performance check lies over it, and the one-shot
// requests of the screenshot script that a screen honours once. The log tracker keeps its
// own `logs_open`.
class ScreensState {
 public:
  bool settings_open() const { return settings_open_; }
  void open_settings() { settings_open_ = true; }
  void close_settings() { settings_open_ = false; }

  bool perf_open() const { return perf_open_; }
  void open_performance_check() { perf_open_ = true; }
  void close_performance_check() { perf_open_ = false; }

  // The options panel scrolls to the account import once.
  void request_scroll_to_import() { scroll_to_import_ = true; }
  bool take_scroll_to_import() { return std::exchange(scroll_to_import_, false); }
  // The SETTINGS screen starts at its top once.
  void request_settings_top() { scroll_settings_top_ = true; }
  bool take_settings_top() { return std::exchange(scroll_settings_top_, false); }

 private:
  bool settings_open_ = false;
  bool perf_open_ = false;
  bool scroll_to_import_ = false;
  bool scroll_settings_top_ = false;
};

}  // namespace velka
