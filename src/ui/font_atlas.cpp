#include "ui/font_atlas.h"

#include <imgui_freetype.h>

#include <cmath>
#include <span>
#include <utility>

namespace velka::ui {
namespace {

// The scripts the launcher's texts use; glyphs outside these ranges draw as the fallback.
constexpr ImWchar glyph_ranges[] = {
    0x0020, 0x00FF,  // Basic Latin, Latin-1 Supplement
    0x0100, 0x017F,  // Latin Extended-A
    0x0400, 0x052F,  // Cyrillic, Cyrillic Supplement
    0x2000, 0x206F,  // General Punctuation: dashes, quotes, ellipsis
    0x20A0, 0x20CF,  // Currency Symbols
    0x2190, 0x21FF,  // Arrows
    0xFFFD, 0xFFFD,  // the replacement character shown for text that is not UTF-8
    0,
};

// ImGui 1.86 copies a face that the atlas is not to own. Handing it over as owned avoids
// the copy; disowning it afterwards keeps the atlas from ever freeing it. The faces live
// in read-only memory for the whole run; FreeType only reads them.
ImFont* add_face(ImFontAtlas& atlas, std::span<const unsigned char> face, float pixel_size,
                 bool merge) {
  ImFontConfig config;
  config.FontData = const_cast<unsigned char*>(face.data());
  config.FontDataSize = static_cast<int>(face.size());
  config.FontDataOwnedByAtlas = true;
  config.SizePixels = pixel_size;
  config.MergeMode = merge;
  config.GlyphRanges = glyph_ranges;
  ImFont* font = atlas.AddFont(&config);
  atlas.ConfigData.back().FontDataOwnedByAtlas = false;
  return font;
}

}  // namespace

FontAtlas::FontAtlas(ImFontAtlas& atlas) : atlas_(atlas) {
  // ImGui's static library leaves the stb_truetype builder as its default.
  atlas_.FontBuilderIO = ImGuiFreeType::GetBuilderForFreeType();
  // FreeType's hinting makes a rebuild four to five times slower (about 0.8 s instead of
  // 0.2 s for 45 fonts), and a zoom change rebuilds everything; the faces are drawn at
  // their true shapes instead, as the toolkit this replaces drew them.
  atlas_.FontBuilderFlags = ImGuiFreeTypeBuilderFlags_NoHinting;
  rebuild(1.0f);
}

void FontAtlas::set_definitions(FontDefinitions definitions) {
  if (definitions == definitions_) return;
  definitions_ = std::move(definitions);
  changed_since_build_ = true;
}

ImFont* FontAtlas::font(FontFamily family, float size) {
  const FontKey key = font_key(family, size);
  if (const auto baked = baked_.find(key); baked != baked_.end()) return baked->second;
  if (requested_.insert(key).second) changed_since_build_ = true;
  return nearest_baked(key);
}

bool FontAtlas::outdated(float zoom) const {
  return changed_since_build_ || built_zoom_ != zoom;
}

void FontAtlas::rebuild(float zoom) {
  atlas_.Clear();
  baked_.clear();
  bake_default(zoom);
  for (const FontBake& bake_plan : plan_font_bakes(definitions_, requested_, zoom)) {
    bake(bake_plan);
  }
  if (!atlas_.Build()) {
    // Only a face FreeType cannot read fails a build; the built-in face still draws.
    atlas_.Clear();
    baked_.clear();
    bake_default(zoom);
    atlas_.Build();
  }
  scale_fonts(zoom);
  built_zoom_ = zoom;
  changed_since_build_ = false;
}

void FontAtlas::bake_default(float zoom) {
  ImFontConfig config;
  config.SizePixels = default_font_size * zoom;
  default_font_ = atlas_.AddFontDefault(&config);
}

// The first face makes the font; the others are merged into it in order, and ImGui keeps
// the first glyph it finds for a character.
void FontAtlas::bake(const FontBake& bake_plan) {
  ImFont* font = add_face(atlas_, bake_plan.faces.front(), bake_plan.pixel_size, false);
  for (const auto& face : std::span(bake_plan.faces).subspan(1)) {
    add_face(atlas_, face, bake_plan.pixel_size, true);
  }
  baked_[bake_plan.key] = font;
}

void FontAtlas::scale_fonts(float zoom) {
  for (ImFont* font : atlas_.Fonts) font->Scale = 1.0f / zoom;
}

ImFont* FontAtlas::nearest_baked(const FontKey& key) const {
  ImFont* nearest = default_font_;
  int best_distance = 0;
  for (const auto& [baked_key, font] : baked_) {
    if (baked_key.family != key.family) continue;
    const int distance = std::abs(baked_key.quarter_points - key.quarter_points);
    if (nearest == default_font_ || distance < best_distance) {
      nearest = font;
      best_distance = distance;
    }
  }
  return nearest;
}

}  // namespace velka::ui
