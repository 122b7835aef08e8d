/*
 * Scans this frame's key events for a fresh press of any listed key; releases and auto-repeats are
 * skipped.
 */
#include "app/screen_parts/key_presses.h"

#include <algorithm>

namespace velka {

bool key_pressed(const ui::UiContext& ctx, std::initializer_list<ImGuiKey> keys) {
  return std::ranges::any_of(ctx.key_events(), [&](const ui::KeyEvent& event) {
    return event.pressed && !event.repeat && std::ranges::find(keys, event.key) != keys.end();
  });
}

}  // namespace velka
