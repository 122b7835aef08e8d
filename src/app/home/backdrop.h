#pragma once

#include <imgui.h>

#include <chrono>

#include "app/features/status_line.h"
#include "app/home/background_picture.h"
#include "ui/runner.h"

namespace velka {

struct TextureSpan {
  ImVec2 uv_min;
  ImVec2 uv_max;
};

// The part of a picture that covers an area of the given aspect ratio: an area wider than
// the picture shows its full width and its bottom; a narrower one its full height, centred.
TextureSpan cover_fit(float area_width, float area_height, float picture_width,
                      float picture_height);

// Draws the picture, once it has arrived, over the area with the cover fit.
void draw_background_picture(const BackgroundPicture& background, ImVec2 top_left,
                             ImVec2 bottom_right);

// The status line centred near the bottom of the area: errors nearly opaque, information
// dimmer.
void draw_status_beside_launch(ui::UiContext& ctx, const StatusLine& status,
                               std::chrono::steady_clock::time_point now, ImVec2 top_left,
                               ImVec2 bottom_right);

}  // namespace velka
