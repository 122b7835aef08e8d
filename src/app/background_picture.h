#pragma once

#include "util/channel.h"
#include "util/png.h"

namespace velka {

// Converts straight-alpha sRGB pixels to premultiplied alpha the way the window blends
// them: each colour is taken to linear light, scaled by alpha and taken back to sRGB.
void premultiply_srgb(RgbaImage& image);

// Decodes the embedded home background and sends it premultiplied; sends nothing when it
// cannot be decoded. Runs on its own thread so the window opens at once.
void background_image_thread(Sender<RgbaImage> picture_tx);

}  // namespace velka
