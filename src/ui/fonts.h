#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ui/font_definitions.h"

namespace velka::ui {

class UiContext;

// A family at a size in logical points: what a piece of text is drawn with.
struct SizedFont {
  FontFamily family;
  float size;
};

using FaceBytes = std::span<const unsigned char> (*)();

// One choice of the `launcher_font` setting: the faces the window's own text uses.
struct LauncherFont {
  std::string_view id;
  std::string_view display_name;
  FaceBytes regular;
  FaceBytes bold;
  // Drawn for `semibold` text; a real semibold cut where the font has one, else the bold face.
  FaceBytes semibold;
};

// The six launcher fonts in the order the options panel offers them.
std::span<const LauncherFont> launcher_fonts();

// The row whose id is exactly `id`; any other text picks Rajdhani.
const LauncherFont& launcher_font(std::string_view id);

// The faces and families every window starts with: DejaVu Sans, then the monochrome Noto Emoji,
// for both the proportional and the monospace family.
FontDefinitions default_font_definitions();

// A family list: the face and `cyr-body` (`cyr-body` first under the Cyrillic order), then
// the fallbacks.
std::vector<std::string> font_family_list(bool cyrillic_order,
                                          std::span<const std::string> default_fallbacks,
                                          std::string_view face_name);

// Every face and family of the window for a `launcher_font` id and the Cyrillic switch of the
// UI language (Russian or Ukrainian).
FontDefinitions launcher_font_definitions(std::string_view launcher_font_id, bool cyrillic);

// Hands the window the definitions above, the title family limited to `title_characters`
// (the characters of the launcher's own texts); it rebuilds its fonts only when they changed.
void setup_fonts(UiContext& ctx, std::string_view launcher_font_id, bool cyrillic,
                 std::u16string_view title_characters);

}  // namespace velka::ui
