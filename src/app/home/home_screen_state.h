#pragma once

namespace velka {

// The home screen's animation values, kept from frame to frame.
struct HomeAnimation {
  float launch_hover = 0.0f;  // 0 to 1, the launch button's hover animation
  float gear_hover = 0.0f;    // 0 to 1, the gear button's
};

}  // namespace velka
