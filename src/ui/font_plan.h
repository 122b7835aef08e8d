#pragma once

#include <compare>
#include <set>
#include <span>
#include <vector>

#include "ui/font_definitions.h"

namespace velka::ui {

// One (family, size) the screens asked for. Sizes are kept in quarter points, so sizes
// that differ by rounding noise share one bake, within limits that keep the atlas small.
struct FontKey {
  FontFamily family = FontFamily::proportional;
  int quarter_points = 0;

  float size() const { return static_cast<float>(quarter_points) / 4.0f; }
  auto operator<=>(const FontKey&) const = default;
};

inline constexpr float min_font_size = 4.0f;
inline constexpr float max_font_size = 128.0f;

FontKey font_key(FontFamily family, float size);

// What to bake for one key: its faces in fallback order (the first one sets the metrics,
// the others are merged into it) at the size in framebuffer pixels.
struct FontBake {
  FontKey key;
  float pixel_size = 0;
  std::vector<FontFace> faces;
};

// A bake for every requested key whose family names at least one face with data; face
// names that the definitions do not hold are skipped. Keys without faces get no bake.
std::vector<FontBake> plan_font_bakes(const FontDefinitions& definitions,
                                      const std::set<FontKey>& requested, float zoom);

}  // namespace velka::ui
