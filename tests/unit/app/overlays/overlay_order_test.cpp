#include "app/overlays/overlay_order.h"

#include <gtest/gtest.h>

namespace velka {
namespace {

using enum Overlay;

struct Case {
  OverlayFlags flags;
  std::vector<Overlay> shown;
  std::optional<Overlay> escape;
};

TEST(OverlayOrder, WhichOverlaysShowAndWhichHearsEscape) {
  const Case cases[] = {
      {{}, {}, std::nullopt},
      {{.settings_open = true}, {}, std::nullopt},
      {{.perf_open = true}, {performance_check}, performance_check},
      {{.logs_open = true}, {log_tracker}, log_tracker},
      // Both open: the log tracker lies on top and alone hears Escape.
      {{.settings_open = true, .perf_open = true, .logs_open = true},
       {performance_check, log_tracker},
       log_tracker},
      // A job over the SETTINGS screen shows INSTALLING alone, which Escape does not close;
      // the hidden overlays stay open.
      {{.settings_open = true, .install_busy = true}, {installing}, std::nullopt},
      {{.settings_open = true, .install_busy = true, .perf_open = true, .logs_open = true},
       {installing},
       std::nullopt},
      // A job started from the home screen shows no overlay at all.
      {{.install_busy = true, .perf_open = true}, {}, std::nullopt},
  };
  for (const Case& c : cases) {
    const auto& f = c.flags;
    SCOPED_TRACE(testing::Message() << "settings " << f.settings_open << " busy " << f.install_busy
                                    << " perf " << f.perf_open << " logs " << f.logs_open);
    EXPECT_EQ(overlays_shown(f), c.shown);
    EXPECT_EQ(escape_reader(f), c.escape);
  }
}

}  // namespace
}  // namespace velka
