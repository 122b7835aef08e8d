#pragma once

#include <span>

namespace velka::embedded {

// Read-only files linked into the executable.
std::span<const unsigned char> window_icon_png();
std::span<const unsigned char> home_background_png();

}  // namespace velka::embedded
