#include "ui/runner_monitor_scale.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace velka::ui {

void PrintTo(const ScaledWindow& window, std::ostream* out) {
  const ScreenRect& r = window.rect;
  *out << r.width << "x" << r.height << " at (" << r.x << ", " << r.y << ") scale " << window.scale;
}

namespace {

// A 150 % monitor with a 100 % one on its right, their tops level.
const std::vector<MonitorScale> scaled_beside_plain = {
    {{0, 0, 2880, 1620}, 1.5f},
    {{2880, 0, 1920, 1080}, 1.0f},
};

TEST(FollowMonitorScale, ChangesOnceForEachMonitorTheCentreMovesTo) {
  struct Case {
    const char* what;
    std::vector<MonitorScale> monitors;
    ScaledWindow before;
    bool full_screen;
    ScaledWindow after;
  };
  const Case cases[] = {
      // Grown from its top-left corner, its centre would land on the 100 % monitor and the
      // next frame would shrink it back, every frame.
      {"centre 10 px onto the 150 % monitor",
       scaled_beside_plain,
       {{2470, 200, 800, 600}, 1.0f},
       false,
       {{2270, 50, 1200, 900}, 1.5f}},
      {"centre 10 px onto the 100 % monitor",
       scaled_beside_plain,
       {{2290, 50, 1200, 900}, 1.5f},
       false,
       {{2490, 200, 800, 600}, 1.0f}},
      {"centre on the 100 % monitor's first column",
       scaled_beside_plain,
       {{2480, 200, 800, 600}, 1.0f},
       false,
       {{2480, 200, 800, 600}, 1.0f}},
      {"centre on the 150 % monitor's last column",
       scaled_beside_plain,
       {{2479, 200, 800, 600}, 1.0f},
       false,
       {{2279, 50, 1200, 900}, 1.5f}},
      {"whole on the 150 % monitor at its scale",
       scaled_beside_plain,
       {{100, 100, 1200, 900}, 1.5f},
       false,
       {{100, 100, 1200, 900}, 1.5f}},
      {"whole on the 150 % monitor, created at 1",
       scaled_beside_plain,
       {{100, 100, 520, 200}, 1.0f},
       false,
       {{-30, 50, 780, 300}, 1.5f}},
      {"centre below the 100 % monitor, on none: the nearest",
       scaled_beside_plain,
       {{3000, 1200, 800, 600}, 1.5f},
       false,
       {{3134, 1300, 533, 400}, 1.0f}},
      {"full screen on the 150 % monitor",
       scaled_beside_plain,
       {{0, 0, 2880, 1620}, 1.0f},
       true,
       {{0, 0, 2880, 1620}, 1.5f}},
      {"no monitor known", {}, {{10, 10, 800, 600}, 1.25f}, false, {{10, 10, 800, 600}, 1.25f}},
  };
  for (const Case& c : cases) {
    const ScaledWindow after = follow_monitor_scale(c.monitors, c.before, c.full_screen);
    EXPECT_EQ(after, c.after) << c.what;
    EXPECT_EQ(follow_monitor_scale(c.monitors, after, c.full_screen), after)
        << c.what << ": the next frame changes it again";
  }
}

}  // namespace
}  // namespace velka::ui
