#pragma once

namespace velka::platform {

// How many screen pixels the desktop wants for each logical pixel of what is drawn at the
// screen point (x, y): on Windows the effective DPI of the monitor there divided by 96,
// since a program that declares itself DPI-aware is trusted to draw every monitor at that
// monitor's scale (and is otherwise stretched as a bitmap); 1 where the system does not
// say. The X desktops this build runs on ask no window to scale itself: always 1 there.
float display_scale_at(int x, int y);

}  // namespace velka::platform
