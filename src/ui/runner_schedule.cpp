#include "ui/runner_schedule.h"

#include <algorithm>
#include <limits>

namespace velka::ui {

void FrameSchedule::request_repaint_at(FrameClock::time_point at) {
  if (!repaint_at || at < *repaint_at) repaint_at = at;
}

void FrameSchedule::frame_started(FrameClock::time_point now) {
  repaint_at.reset();
  input_pending = false;
  last_frame_start = now;
}

std::optional<FrameClock::time_point> next_frame_due(const FrameSchedule& schedule) {
  std::optional<FrameClock::time_point> due = schedule.repaint_at;
  if (schedule.input_pending) due = schedule.last_frame_start;
  if (!due) return std::nullopt;
  return std::max(*due, schedule.last_frame_start + FrameSchedule::min_frame_interval);
}

int wait_timeout_ms(FrameClock::time_point now, FrameClock::time_point due) {
  if (due <= now) return 0;
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(due - now).count();
  return static_cast<int>(std::min<decltype(left)>(left, std::numeric_limits<int>::max()));
}

}  // namespace velka::ui
