#pragma once

#include <cstdint>
#include <mutex>
#include <optional>

#include "ui/runner.h"

namespace velka::ui {

// What Wakers share with the window loop: the SDL event type they push, and whether the
// loop still runs. Pushing and closing take the same lock, so no push can race SDL_Quit.
struct WakeChannel {
  explicit WakeChannel(std::uint32_t type) : event_type(type) {}

  std::mutex mutex;
  const std::uint32_t event_type;
  bool open = true;

  void close();
};

// The command a wake-up event's code carries; none for a plain repaint request.
std::optional<ViewportCommand> wake_command(std::int32_t code);

}  // namespace velka::ui
