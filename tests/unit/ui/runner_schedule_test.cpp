#include "ui/runner_schedule.h"

#include <gtest/gtest.h>

#include <limits>

namespace velka::ui {
namespace {

using namespace std::chrono_literals;

constexpr auto cap = FrameSchedule::min_frame_interval;

// A schedule whose last frame started at `start`, with no request left.
FrameSchedule after_frame_at(FrameClock::time_point start) {
  FrameSchedule schedule;
  schedule.frame_started(start);
  return schedule;
}

const FrameClock::time_point start = FrameClock::time_point{} + 1h;

TEST(FrameSchedule, TheFirstFrameIsDueAtOnce) {
  const FrameSchedule fresh;
  const auto due = next_frame_due(fresh);
  ASSERT_TRUE(due);
  EXPECT_LE(*due, FrameClock::now());
}

TEST(FrameSchedule, WithoutRequestOrInputNothingIsDue) {
  EXPECT_FALSE(next_frame_due(after_frame_at(start)));
}

TEST(FrameSchedule, AnImmediateRepaintWaitsForTheFrameRateCap) {
  auto schedule = after_frame_at(start);
  schedule.request_repaint_at(start + 2ms);
  EXPECT_EQ(next_frame_due(schedule), start + cap);
}

TEST(FrameSchedule, InputRunsAFrameAsSoonAsTheCapAllows) {
  auto schedule = after_frame_at(start);
  schedule.request_repaint_at(start + 500ms);
  schedule.input_pending = true;
  EXPECT_EQ(next_frame_due(schedule), start + cap);
}

TEST(FrameSchedule, ADelayedRepaintIsDueAfterItsDelay) {
  auto schedule = after_frame_at(start);
  schedule.request_repaint_at(start + 5ms + 500ms);
  EXPECT_EQ(next_frame_due(schedule), start + 505ms);
}

TEST(FrameSchedule, TheEarliestRequestWinsInEitherOrder) {
  auto later_first = after_frame_at(start);
  later_first.request_repaint_at(start + 500ms);
  later_first.request_repaint_at(start + 33ms);
  EXPECT_EQ(next_frame_due(later_first), start + 33ms);

  auto earlier_first = after_frame_at(start);
  earlier_first.request_repaint_at(start + 33ms);
  earlier_first.request_repaint_at(start + 500ms);
  EXPECT_EQ(next_frame_due(earlier_first), start + 33ms);
}

TEST(FrameSchedule, AFrameSpendsTheRequestsBeforeIt) {
  auto schedule = after_frame_at(start);
  schedule.request_repaint_at(start + 33ms);
  schedule.input_pending = true;
  schedule.frame_started(start + 33ms);
  EXPECT_FALSE(next_frame_due(schedule));
  EXPECT_EQ(schedule.last_frame_start, start + 33ms);
}

TEST(WaitTimeout, RoundsUpSoTheWaitNeverEndsEarly) {
  EXPECT_EQ(wait_timeout_ms(start, start + 300us), 1);
  EXPECT_EQ(wait_timeout_ms(start, start + 1ms), 1);
  EXPECT_EQ(wait_timeout_ms(start, start + 1001us), 2);
  EXPECT_EQ(wait_timeout_ms(start, start + 500ms), 500);
}

TEST(WaitTimeout, IsZeroWhenDueOrPast) {
  EXPECT_EQ(wait_timeout_ms(start, start), 0);
  EXPECT_EQ(wait_timeout_ms(start, start - 10ms), 0);
}

TEST(WaitTimeout, StaysWithinAnIntForFarDeadlines) {
  EXPECT_EQ(wait_timeout_ms(start, start + std::chrono::hours(24 * 365 * 100)),
            std::numeric_limits<int>::max());
}

}  // namespace
}  // namespace velka::ui
