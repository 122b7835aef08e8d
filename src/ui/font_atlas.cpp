#include "ui/font_atlas.h"

#include <imgui_freetype.h>

#include <cmath>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace velka::ui {
namespace {

// Glyphs outside a font's ranges draw as the fallback.
// The scripts of the launcher's own texts.
constexpr ImWchar launcher_text_ranges[] = {
    0x0020, 0x00FF,  // Basic Latin, Latin-1 Supplement
    0x0100, 0x017F,  // Latin Extended-A
    0x0400, 0x052F,  // Cyrillic, Cyrillic Supplement
    0x2000, 0x206F,  // General Punctuation: dashes, quotes, ellipsis, joiners
    0x20A0, 0x20CF,  // Currency Symbols
    0x2190, 0x21FF,  // Arrows
    0xFFFD, 0xFFFD,  // the replacement character shown for text that is not UTF-8
    0,
};

// And besides them what players write in chat and in server names (CJK, Arabic and Hebrew
// aside). ImGui's characters are 16 bits wide here, so only the emoji of the Basic
// Multilingual Plane can be baked: those the emoji face has.
constexpr ImWchar player_text_ranges[] = {
    0x0180, 0x024F,  // Latin Extended-B
    0x0370, 0x03FF,  // Greek and Coptic
    0x20E3, 0x20E3,  // combining enclosing keycap
    0x2122, 0x2122, 0x2139, 0x2139,  // letterlike emoji
    // Emoji in Miscellaneous Technical, Enclosed Alphanumerics and Geometric Shapes
    0x231A, 0x231B, 0x2328, 0x2328, 0x23CF, 0x23CF, 0x23E9, 0x23F3, 0x23F8, 0x23FA,
    0x24C2, 0x24C2, 0x25AA, 0x25AB, 0x25B6, 0x25B6, 0x25C0, 0x25C0, 0x25FB, 0x25FE,
    // Emoji in Miscellaneous Symbols
    0x2600, 0x2604, 0x260E, 0x260E, 0x2611, 0x2611, 0x2614, 0x2615, 0x2618, 0x2618,
    0x261D, 0x261D, 0x2620, 0x2620, 0x2622, 0x2623, 0x2626, 0x2626, 0x262A, 0x262A,
    0x262E, 0x262F, 0x2638, 0x263A, 0x2640, 0x2640, 0x2642, 0x2642, 0x2648, 0x2653,
    0x265F, 0x2660, 0x2663, 0x2663, 0x2665, 0x2666, 0x2668, 0x2668, 0x267B, 0x267B,
    0x267E, 0x267F, 0x2692, 0x2697, 0x2699, 0x2699, 0x269B, 0x269C, 0x26A0, 0x26A1,
    0x26A7, 0x26A7, 0x26AA, 0x26AB, 0x26B0, 0x26B1, 0x26BD, 0x26BE, 0x26C4, 0x26C5,
    0x26C8, 0x26C8, 0x26CE, 0x26CF, 0x26D1, 0x26D1, 0x26D3, 0x26D4, 0x26E9, 0x26EA,
    0x26F0, 0x26F5, 0x26F7, 0x26FA, 0x26FD, 0x26FD,
    // Emoji in Dingbats, Supplemental Arrows-B and Miscellaneous Symbols and Arrows
    0x2702, 0x2702, 0x2705, 0x2705, 0x2708, 0x270D, 0x270F, 0x270F, 0x2712, 0x2712,
    0x2714, 0x2714, 0x2716, 0x2716, 0x271D, 0x271D, 0x2721, 0x2721, 0x2728, 0x2728,
    0x2733, 0x2734, 0x2744, 0x2744, 0x2747, 0x2747, 0x274C, 0x274C, 0x274E, 0x274E,
    0x2753, 0x2755, 0x2757, 0x2757, 0x2763, 0x2764, 0x2795, 0x2797, 0x27A1, 0x27A1,
    0x27B0, 0x27B0, 0x27BF, 0x27BF, 0x2934, 0x2935, 0x2B05, 0x2B07, 0x2B1B, 0x2B1C,
    0x2B50, 0x2B50, 0x2B55, 0x2B55,
    // Emoji among the CJK symbols
    0x3030, 0x3030, 0x303D, 0x303D, 0x3297, 0x3297, 0x3299, 0x3299,
    0xFE0E, 0xFE0F,  // text and emoji presentation selectors
    0,
};

// Ascending characters as ranges, each run of consecutive characters one range.
std::vector<ImWchar> ranges_of(std::u16string_view characters) {
  std::vector<ImWchar> ranges;
  for (const char16_t c : characters) {
    if (c == 0) continue;
    if (!ranges.empty() && ranges.back() + 1 == c) {
      ranges.back() = c;
    } else {
      ranges.insert(ranges.end(), {c, c});
    }
  }
  ranges.push_back(0);
  return ranges;
}

// The title family draws only the launcher's own large titles, so when the definitions name
// the characters of those texts it is baked for them alone: large glyphs are the costly part
// of a bake. Every other family also draws what players wrote.
std::vector<ImWchar> family_ranges(FontFamily family, std::u16string_view title_characters) {
  if (family == FontFamily::title && !title_characters.empty()) return ranges_of(title_characters);
  std::vector<ImWchar> ranges;
  const auto append = [&ranges](const ImWchar* list) {
    for (; list[0] != 0; list += 2) ranges.insert(ranges.end(), {list[0], list[1]});
  };
  append(launcher_text_ranges);
  if (family != FontFamily::title) append(player_text_ranges);
  ranges.push_back(0);
  return ranges;
}

// The ranges without the characters a face leaves to the next faces of its family (given
// in ascending order).
std::vector<ImWchar> ranges_without(const std::vector<ImWchar>& all, std::u16string_view left_out) {
  std::vector<ImWchar> ranges;
  for (const ImWchar* range = all.data(); range[0] != 0; range += 2) {
    ImWchar first = range[0];
    for (const char16_t skipped : left_out) {
      if (skipped < first || skipped > range[1]) continue;
      if (skipped > first) ranges.insert(ranges.end(), {first, static_cast<ImWchar>(skipped - 1)});
      first = static_cast<ImWchar>(skipped + 1);
    }
    if (first <= range[1] && first != 0) ranges.insert(ranges.end(), {first, range[1]});
  }
  ranges.push_back(0);
  return ranges;
}

// ImGui 1.86 copies a face that the atlas is not to own. Handing it over as owned avoids
// the copy; disowning it afterwards keeps the atlas from ever freeing it. The faces live
// in read-only memory for the whole run; FreeType only reads them.
ImFont* add_face(ImFontAtlas& atlas, std::span<const unsigned char> face, float pixel_size,
                 bool merge, const ImWchar* ranges) {
  ImFontConfig config;
  config.FontData = const_cast<unsigned char*>(face.data());
  config.FontDataSize = static_cast<int>(face.size());
  config.FontDataOwnedByAtlas = true;
  config.SizePixels = pixel_size;
  config.MergeMode = merge;
  config.GlyphRanges = ranges;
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
  // The definitions bake only the sizes asked for; before any, the built-in face is all.
  if (!requested_.empty()) changed_since_build_ = true;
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
  face_ranges_.clear();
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
  ImFont* font = nullptr;
  for (const FontFace& face : bake_plan.faces) {
    const bool merge = font != nullptr;
    ImFont* added = add_face(atlas_, face.data, bake_plan.pixel_size, merge,
                             ranges_for(bake_plan.key.family, face));
    if (!merge) font = added;
  }
  baked_[bake_plan.key] = font;
}

// ImGui reads a face's ranges when the atlas is built, so they are kept until the next
// rebuild.
const ImWchar* FontAtlas::ranges_for(FontFamily family, const FontFace& face) {
  std::vector<ImWchar> ranges = family_ranges(family, definitions_.title_characters);
  if (!face.left_to_next_faces.empty()) ranges = ranges_without(ranges, face.left_to_next_faces);
  return face_ranges_.emplace_back(std::move(ranges)).data();
}

void FontAtlas::scale_fonts(float zoom) {
  for (ImFont* font : atlas_.Fonts) font->Scale = 1.0f / zoom;
}

// A family not baked yet borrows another's nearest size for a frame rather than drawing with
// the built-in face, whose stand-in characters would show a "?" for every letter beyond
// Latin-1 and lay the text out wider. The title family lends to no other: it may hold only
// the titles' characters.
ImFont* FontAtlas::nearest_baked(const FontKey& key) const {
  const auto nearest_of = [this, &key](auto&& lends) {
    ImFont* nearest = nullptr;
    int best_distance = 0;
    for (const auto& [baked_key, font] : baked_) {
      if (!lends(baked_key.family)) continue;
      const int distance = std::abs(baked_key.quarter_points - key.quarter_points);
      if (nearest == nullptr || distance < best_distance) {
        nearest = font;
        best_distance = distance;
      }
    }
    return nearest;
  };
  if (ImFont* same = nearest_of([&key](FontFamily f) { return f == key.family; })) return same;
  if (ImFont* other = nearest_of([](FontFamily f) { return f != FontFamily::title; })) return other;
  return default_font_;
}

}  // namespace velka::ui
