#pragma once

#include <SDL.h>

#include <deque>
#include <vector>

namespace velka::ui {

// ImGui reads a key as held or not once per frame, so a key pressed and released between
// two frames never reaches it, and a release and the next press between two frames look
// like one long hold: on a slow frame a quick second Backspace or an arrow key typed in a
// text field is lost. A change of a key that has already changed since the last frame, and
// every event after it in order, waits for the next frame instead.
class KeyReleaseHold {
 public:
  // Whether `event` is to wait; the ones that wait come back from `take_held`.
  bool holds(const SDL_Event& event);
  // A frame has read the keys: what waited is handed back, oldest first.
  std::deque<SDL_Event> take_held();

 private:
  std::vector<SDL_Scancode> changed_since_frame_;
  std::deque<SDL_Event> held_;
};

}  // namespace velka::ui
