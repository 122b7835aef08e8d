#include "ui/runner_key_hold.h"

#include <algorithm>
#include <utility>

namespace velka::ui {

bool KeyReleaseHold::holds(const SDL_Event& event) {
  // SDL's repeats of a held key change nothing ImGui reads.
  const bool changes_a_key =
      (event.type == SDL_KEYDOWN && event.key.repeat == 0) || event.type == SDL_KEYUP;
  const bool changes_a_changed_key =
      changes_a_key && std::ranges::find(changed_since_frame_, event.key.keysym.scancode) !=
                           changed_since_frame_.end();
  if (!held_.empty() || changes_a_changed_key) {
    held_.push_back(event);
    return true;
  }
  if (changes_a_key) changed_since_frame_.push_back(event.key.keysym.scancode);
  return false;
}

std::deque<SDL_Event> KeyReleaseHold::take_held() {
  changed_since_frame_.clear();
  return std::exchange(held_, {});
}

}  // namespace velka::ui
