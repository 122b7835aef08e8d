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

// One striped grid row per (label, value) pair: the label in the semibold family, the value
// in the body family, both at 13 points.
void draw_info_rows(ui::UiContext& ctx,
                    const std::vector<std::pair<std::string, std::string>>& rows);

}  // namespace velka
