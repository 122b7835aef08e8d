/*
 * Turns the sizes the screens ask for into bake plans: font_key folds any size into a clamped
 * quarter-point key, and plan_font_bakes gives each requested key its family's faces, in order, at
 * the key's size times the zoom.
 */
#include "ui/font_plan.h"

#include <algorithm>
#include <cmath>

namespace velka::ui {
namespace {

const FontFace* named_face(const FontDefinitions& definitions, const std::string& name) {
  const auto face = std::find_if(definitions.faces.begin(), definitions.faces.end(),
                                 [&](const FontFace& candidate) { return candidate.name == name; });
  return face == definitions.faces.end() ? nullptr : &*face;
}

std::vector<FontFace> family_faces(const FontDefinitions& definitions, FontFamily family) {
  std::vector<FontFace> faces;
  const auto names = definitions.families.find(family);
  if (names == definitions.families.end()) return faces;
  for (const std::string& name : names->second) {
    const FontFace* face = named_face(definitions, name);
    // A name the definitions lack, or a face with no bytes, is dropped; the remaining faces keep
    // their order.
    if (face != nullptr && !face->data.empty()) faces.push_back(*face);
  }
  return faces;
}

}  // namespace

FontKey font_key(FontFamily family, float size) {
  const float kept = std::isfinite(size) ? std::clamp(size, min_font_size, max_font_size)
                                         : min_font_size;
  // For example, 13.1 becomes 52.4 and rounds to 52 quarter points, size 13.0; 200 clamps to 128,
  // and NaN or infinity falls to 4.
  return {family, static_cast<int>(std::lround(kept * 4.0f))};
}

std::vector<FontBake> plan_font_bakes(const FontDefinitions& definitions,
                                      const std::set<FontKey>& requested, float zoom) {
  std::vector<FontBake> bakes;
  for (const FontKey& key : requested) {
    auto faces = family_faces(definitions, key.family);
    if (faces.empty()) continue;
    bakes.push_back({key, key.size() * zoom, std::move(faces)});
  }
  return bakes;
}

}  // namespace velka::ui
