#pragma once

#include <chrono>
#include <optional>

namespace velka::ui {

using FrameClock = std::chrono::steady_clock;

// When the window loop runs its next frame. Frames are never closer than the minimum
// interval, whatever vsync does: some drivers (the software renderer under Xvfb among
// them) accept a swap interval and then never wait, and the window needs no more than
// about 60 frames a second.
struct FrameSchedule {
  static constexpr std::chrono::milliseconds min_frame_interval{16};

  std::optional<FrameClock::time_point> repaint_at;  // the earliest repaint requested
  bool input_pending = true;                         // the first frame runs at once
  FrameClock::time_point last_frame_start{};

  void request_repaint_at(FrameClock::time_point at);
  // Requests made during a frame decide the next one; older ones are spent.
  void frame_started(FrameClock::time_point now);
};

// None: nothing is due, wait for input.
std::optional<FrameClock::time_point> next_frame_due(const FrameSchedule& schedule);

// Milliseconds to wait for events before `due`, rounded up so that the wait never ends
// early and spins; 0 when it is due.
int wait_timeout_ms(FrameClock::time_point now, FrameClock::time_point due);

}  // namespace velka::ui
