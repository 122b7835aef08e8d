#include "ui/runner_key_hold.h"

#include <algorithm>
#include <utility>

namespace velka::ui {

bool KeyReleaseHold::holds(const SDL_Event& event) {
  const bool releases_unseen_press =
      event.type == SDL_KEYUP &&
      std::ranges::find(pressed_since_frame_, event.key.keysym.scancode) !=
          pressed_since_frame_.end();
  if (!held_.empty() || releases_unseen_press) {
    held_.push_back(event);
    return true;
  }
  if (event.type == SDL_KEYDOWN) pressed_since_frame_.push_back(event.key.keysym.scancode);
  return false;
}

std::deque<SDL_Event> KeyReleaseHold::take_held() {
  pressed_since_frame_.clear();
  return std::exchange(held_, {});
}

}  // namespace velka::ui
