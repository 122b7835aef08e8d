#pragma once

#include <chrono>
#include <string>

namespace velka {

// The window's one status message. Setting it replaces the whole line; information fades
// from view after a while, an error stays until replaced.
struct StatusLine {
  std::string text;
  std::chrono::steady_clock::time_point set_at;
  bool is_error = false;

  // Whether the line is drawn at `now`: errors always, information while fewer than 8
  // whole seconds have passed (a time set in the future counts as just set).
  bool visible_at(std::chrono::steady_clock::time_point now) const;
};

}  // namespace velka
