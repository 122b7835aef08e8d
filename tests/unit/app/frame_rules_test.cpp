/*
 * Checks small pure rules used by the window: parsing the startup-time estimate, when a status
 * line fades, when a zoom change is applied, and how long to wait between repaints.
 */
#include <gtest/gtest.h>

#include "app/features/status_line.h"
#include "app/frame_rules.h"
#include "app/startup_estimate.h"

namespace velka {
namespace {

using namespace std::chrono_literals;

// Only a plain integer passes, with surrounding whitespace and at most one leading '+', and only
// from 3000 to 240000. Everything else, including an unreadable file, falls back to 30000.
TEST(StartupEstimate, AcceptsPlainNumbersInRangeOnly) {
  const std::vector<std::pair<std::string, std::uint64_t>> cases = {
      {"45000\n", 45000}, {"+45000", 45000},  {" 45000 \r\n", 45000},
      {"3000", 3000},     {"240000", 240000}, {"-5", 30000},
      {"2999", 30000},    {"240001", 30000},  {"4.5e4", 30000},
      {"", 30000},        {"+", 30000},       {"++45000", 30000},
      {"+-45000", 30000}, {"45000x", 30000},  {"99999999999999999999999", 30000},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(startup_estimate_ms(text), expected) << '"' << text << '"';
  }
  EXPECT_EQ(read_startup_estimate_ms("/nonexistent/startup-time.txt"), 30000u);
}

TEST(StatusLine, InformationFadesAfterEightWholeSecondsErrorsStay) {
  const auto now = std::chrono::steady_clock::now();
  const StatusLine info{"ready", now, false};
  const StatusLine error{"broken", now, true};
  EXPECT_TRUE(info.visible_at(now));
  EXPECT_TRUE(info.visible_at(now + 7999ms));
  EXPECT_FALSE(info.visible_at(now + 8s));
  // A set time later than the query time counts as just set, so the line stays visible.
  EXPECT_TRUE(info.visible_at(now - 1h)) << "a time in the future counts as just set";
  EXPECT_TRUE(error.visible_at(now + 24h));
}

TEST(ZoomRule, AppliesOnlyChangesAboveOneThousandth) {
  // A previous zoom of 0 differs by 1.0, which is far above the 0.001 threshold.
  EXPECT_TRUE(zoom_changed(0.0f, 1.0f)) << "the first frame always applies the setting";
  EXPECT_TRUE(zoom_changed(1.0f, 1.25f));
  EXPECT_FALSE(zoom_changed(1.0f, 1.0005f));
  EXPECT_FALSE(zoom_changed(1.25f, 1.25f));
}

// Either of the first two flags gives 500 ms. Otherwise a false third argument gives 33 ms, and a
// true or unreported one repaints at once.
TEST(RepaintPolicy, SlowsDownWhenNobodyIsLooking) {
  EXPECT_EQ(repaint_delay(true, false, true), 500ms);
  EXPECT_EQ(repaint_delay(false, true, true), 500ms);
  EXPECT_EQ(repaint_delay(false, false, false), 33ms);
  EXPECT_EQ(repaint_delay(false, false, true), 0ms);
  EXPECT_EQ(repaint_delay(false, false, std::nullopt), 0ms) << "unreported focus counts as focused";
}

}  // namespace
}  // namespace velka
