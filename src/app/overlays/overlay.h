#pragma once

#include <string>
#include <utility>
#include <vector>

#include "ui/runner.h"

namespace velka {

// A full-window layer laid under an overlay: it dims everything beneath and takes the
// pointer, so nothing under the overlay reacts. The overlay's own window follows it and
// raises itself to the front each frame (ImGui::BringWindowToDisplayFront).
void modal_backdrop();

// Opens an overlay's own window in the foreground, centred on the screen, not movable: a
// frame in the overlay fill with a 1 px outline, square corners, `margin` inside on every
// side, and content `content_width` wide whose height follows what is drawn. Items follow
// each other with no spacing of their own. Close it with `end_overlay_window`.
void begin_overlay_window(const char* id, float content_width, float margin);
void end_overlay_window();

// One striped grid row per (label, value) pair: the label in the semibold family, the value
// in the body family, both at 13 points.
void draw_info_rows(ui::UiContext& ctx,
                    const std::vector<std::pair<std::string, std::string>>& rows);

}  // namespace velka
