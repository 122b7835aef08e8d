#pragma once

#include "util/png.h"

namespace velka {

using WindowIcon = RgbaImage;

// The embedded window icon as RGBA pixels; a single transparent pixel when it cannot be
// decoded, so start-up never fails on it.
WindowIcon load_window_icon();

}  // namespace velka
