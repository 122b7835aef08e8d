#pragma once

#include <imgui.h>

#include <deque>
#include <map>
#include <optional>
#include <set>

#include "ui/font_definitions.h"
#include "ui/font_plan.h"

namespace velka::ui {

// The fonts in an ImGui atlas: one ImFont per (family, size) asked for, baked with
// FreeType at size x zoom and scaled back by 1/zoom, so text lays out in logical units
// and is rasterised at the framebuffer's own resolution. The toolkit's built-in face is
// always baked first: it is ImGui's default font and the stand-in for anything missing.
// The atlas is rebuilt only between frames, and only when something changed.
class FontAtlas {
 public:
  static constexpr float default_font_size = 13.0f;

  // Bakes the built-in face at once, so text can draw before any definitions arrive.
  explicit FontAtlas(ImFontAtlas& atlas);

  void set_definitions(FontDefinitions definitions);
  // The baked font for the key, else the nearest baked size of the family, else of another
  // family but the title's, else the default font; a key not seen before is recorded for
  // the next rebuild.
  ImFont* font(FontFamily family, float size);

  bool outdated(float zoom) const;
  // Clears and rebakes the atlas's glyphs; the caller uploads its texture again.
  void rebuild(float zoom);

 private:
  void bake_default(float zoom);
  void bake(const FontBake& bake);
  const ImWchar* ranges_for(FontFamily family, const FontFace& face);
  void scale_fonts(float zoom);
  ImFont* nearest_baked(const FontKey& key) const;

  ImFontAtlas& atlas_;
  FontDefinitions definitions_;
  std::set<FontKey> requested_;
  std::map<FontKey, ImFont*> baked_;
  std::deque<std::vector<ImWchar>> face_ranges_;
  ImFont* default_font_ = nullptr;
  std::optional<float> built_zoom_;
  bool changed_since_build_ = true;
};

}  // namespace velka::ui
