#include "ui/runner_waker.h"

#include <SDL.h>

namespace velka::ui {
namespace {

constexpr std::int32_t repaint_code = 0;

std::int32_t command_code(ViewportCommand command) {
  return static_cast<std::int32_t>(command) + 1;
}

}  // namespace

void WakeChannel::close() {
  const std::lock_guard lock(mutex);
  open = false;
}

std::optional<ViewportCommand> wake_command(std::int32_t code) {
  if (code <= repaint_code || code > command_code(ViewportCommand::screenshot)) {
    return std::nullopt;
  }
  return static_cast<ViewportCommand>(code - 1);
}

void Waker::request_repaint() const {
  push(repaint_code);
}

void Waker::send(ViewportCommand command) const {
  push(command_code(command));
}

void Waker::push(std::int32_t code) const {
  if (!channel_) return;
  const std::lock_guard lock(channel_->mutex);
  if (!channel_->open) return;
  SDL_Event event{};
  event.type = channel_->event_type;
  event.user.code = code;
  SDL_PushEvent(&event);
}

}  // namespace velka::ui
