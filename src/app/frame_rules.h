#pragma once

#include <chrono>
#include <optional>

namespace velka {

// Whether the zoom setting differs enough from the zoom in use to be applied; tiny float
// differences would otherwise rebuild the fonts for nothing.
bool zoom_changed(float applied, float wanted);

// How long the window may wait before its next frame: slow while minimised or while the
// game has been handed over, about 30 frames a second while unfocused, at once otherwise.
// A state counts only when the window system has reported it.
std::chrono::milliseconds repaint_delay(bool minimized, bool handed_off,
                                        std::optional<bool> focused);

}  // namespace velka
