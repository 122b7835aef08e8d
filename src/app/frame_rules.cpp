#include "app/frame_rules.h"

#include <cmath>

namespace velka {

bool zoom_changed(float applied, float wanted) { return std::fabs(applied - wanted) > 0.001f; }

std::chrono::milliseconds repaint_delay(bool minimized, bool handed_off,
                                        std::optional<bool> focused) {
  using namespace std::chrono_literals;
  if (minimized || handed_off) return 500ms;
  if (focused == false) return 33ms;
  return 0ms;
}

}  // namespace velka
