#include "app/settings/settings_screen.h"

#include <gtest/gtest.h>

namespace velka {
namespace {

TEST(SettingsScreen, ContentColumnStartsAtTheMarginAndStopsAt760) {
  struct Case {
    float area_width;
    float left;
    float width;
  };
  const Case cases[] = {
      {1920, 115.2f, 760},   // 6 % of the width, and the column stops at 760
      {700, 42, 616},        // the rest of the width between the two margins
      {1280, 76.8f, 760},    // the window's inner size
      {400, 28, 344},        // the margin never falls below 28
  };
  for (const Case& c : cases) {
    const SettingsColumn column = settings_column(c.area_width);
    EXPECT_NEAR(column.left, c.left, 1e-3) << c.area_width;
    EXPECT_NEAR(column.width, c.width, 1e-2) << c.area_width;
  }
}

}  // namespace
}  // namespace velka
