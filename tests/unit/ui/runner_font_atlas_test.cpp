#include <gtest/gtest.h>
#include <imgui.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "ui/font_atlas.h"
#include "ui/fonts.h"

namespace velka::ui {
namespace {

std::vector<unsigned char> read_face(const std::filesystem::path& file) {
  std::ifstream stream(file, std::ios::binary);
  std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(stream), {}};
  if (bytes.empty()) ADD_FAILURE() << "cannot read " << file;
  return bytes;
}

// Orbitron has Latin only; DejaVu Sans has Latin, Cyrillic and the punctuation ranges.
const std::vector<unsigned char>& orbitron() {
  static const auto bytes = read_face(
      std::filesystem::path(VELKA_SOURCE_DIR) /
      "assets/fonts/node_modules/@expo-google-fonts/orbitron/900Black/Orbitron_900Black.ttf");
  return bytes;
}

const std::vector<unsigned char>& dejavu() {
  static const auto bytes = read_face("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  return bytes;
}

FontDefinitions family_of(std::vector<std::pair<std::string, const std::vector<unsigned char>*>> faces,
                          FontFamily family = FontFamily::proportional) {
  FontDefinitions definitions;
  for (const auto& [name, bytes] : faces) {
    definitions.faces.push_back({name, *bytes, {}});
    definitions.families[family].push_back(name);
  }
  return definitions;
}

// A family's font at `size`, baked in an atlas of its own.
struct BakedFont {
  ImFontAtlas atlas;
  FontAtlas fonts{atlas};
  ImFont* font = nullptr;

  BakedFont(FontDefinitions definitions, float size, float zoom = 1.0f,
            FontFamily family = FontFamily::proportional) {
    fonts.set_definitions(std::move(definitions));
    fonts.font(family, size);
    fonts.rebuild(zoom);
    font = fonts.font(family, size);
  }
};

constexpr ImWchar zhe = 0x0416;  // Cyrillic capital letter zhe

float advance(ImFont* font, ImWchar c) {
  const ImFontGlyph* glyph = font->FindGlyphNoFallback(c);
  return glyph != nullptr ? glyph->AdvanceX : -1.0f;
}

TEST(FontAtlas, DrawsWithTheBuiltInFaceBeforeAnyDefinitions) {
  ImFontAtlas atlas;
  FontAtlas fonts(atlas);
  ImFont* font = fonts.font(FontFamily::bold, 22.0f);
  ASSERT_NE(font, nullptr);
  EXPECT_TRUE(font->IsLoaded());
  EXPECT_FLOAT_EQ(font->FontSize, FontAtlas::default_font_size);
  EXPECT_EQ(atlas.Fonts[0], font) << "the built-in face is ImGui's default font";
  EXPECT_NE(font->FindGlyphNoFallback('A'), nullptr);
}

TEST(FontAtlas, TheFirstFaceSetsMetricsAndWinsWhereBothHaveAGlyph) {
  const BakedFont latin_only(family_of({{"orbitron", &orbitron()}}), 20.0f);
  const BakedFont full(family_of({{"dejavu", &dejavu()}}), 20.0f);
  const BakedFont merged(family_of({{"orbitron", &orbitron()}, {"dejavu", &dejavu()}}), 20.0f);
  ASSERT_EQ(latin_only.font->FindGlyphNoFallback(zhe), nullptr) << "Orbitron lacks Cyrillic";
  ASSERT_NE(advance(latin_only.font, 'W'), advance(full.font, 'W'));

  EXPECT_FLOAT_EQ(merged.font->Ascent, latin_only.font->Ascent);
  EXPECT_FLOAT_EQ(merged.font->Descent, latin_only.font->Descent);
  EXPECT_FLOAT_EQ(advance(merged.font, 'W'), advance(latin_only.font, 'W'));
  EXPECT_FLOAT_EQ(advance(merged.font, zhe), advance(full.font, zhe));
}

TEST(FontAtlas, TheListOrderIsTheFallbackOrder) {
  const BakedFont dejavu_first(family_of({{"dejavu", &dejavu()}, {"orbitron", &orbitron()}}),
                               20.0f);
  const BakedFont full(family_of({{"dejavu", &dejavu()}}), 20.0f);
  EXPECT_FLOAT_EQ(advance(dejavu_first.font, 'W'), advance(full.font, 'W'));
  EXPECT_FLOAT_EQ(dejavu_first.font->Ascent, full.font->Ascent);
}

TEST(FontAtlas, BakesAtSizeTimesZoomAndScalesBack) {
  const BakedFont zoomed(family_of({{"dejavu", &dejavu()}}), 20.0f, 1.5f);
  EXPECT_FLOAT_EQ(zoomed.font->FontSize, 30.0f);
  EXPECT_FLOAT_EQ(zoomed.font->FontSize * zoomed.font->Scale, 20.0f);
  for (ImFont* font : zoomed.atlas.Fonts) EXPECT_FLOAT_EQ(font->Scale, 1.0f / 1.5f);
}

TEST(FontAtlas, CoversTheLaunchersScripts) {
  const BakedFont font(family_of({{"dejavu", &dejavu()}}), 16.0f);
  // é, Ł, Ж, Ґ (Cyrillic supplement range start 0x0500 is Komi: Ԁ), —, «, », …, €, →, �
  for (const ImWchar c : {0x00E9, 0x0141, 0x0416, 0x0490, 0x0500, 0x2014, 0x00AB, 0x00BB, 0x2026,
                          0x20AC, 0x2192, 0xFFFD}) {
    EXPECT_NE(font.font->FindGlyphNoFallback(c), nullptr) << std::hex << c;
  }
  EXPECT_EQ(font.font->FindGlyphNoFallback(0x4E00), nullptr) << "CJK is not baked";
}

// Chat lines and server names: Greek, Latin Extended-B and the emoji of the Basic
// Multilingual Plane have glyphs in every family of the window but the one for its own large
// titles, the emoji through the emoji face (no other face has a football), and an emoji
// presentation selector draws nothing instead of the fallback.
TEST(FontAtlas, TheWindowsFamiliesDrawGreekLatinExtendedBAndEmoji) {
  for (const FontFamily family : {FontFamily::proportional, FontFamily::semibold, FontFamily::bold,
                                  FontFamily::mono, FontFamily::monospace}) {
    const BakedFont baked(launcher_font_definitions("rajdhani", false), 15.0f, 1.0f, family);
    ASSERT_NE(baked.font, baked.atlas.Fonts[0]) << static_cast<int>(family);
    // ω, ƃ, ⚽, ❤, the emoji presentation selector
    for (const ImWchar c : {0x03C9, 0x0183, 0x26BD, 0x2764, 0xFE0F}) {
      EXPECT_NE(baked.font->FindGlyphNoFallback(c), nullptr)
          << "family " << static_cast<int>(family) << " U+" << std::hex << c;
    }
  }
}

// The large titles are the launcher's own texts: the title family is baked for their
// characters alone, every other family for all the scripts.
TEST(FontAtlas, TheTitleFamilyIsBakedForTheTitleCharactersAlone) {
  FontDefinitions definitions = launcher_font_definitions("rajdhani", false);
  definitions.title_characters = u"AZ\u0416";
  const BakedFont title(definitions, 64.0f, 1.0f, FontFamily::title);
  for (const ImWchar c : {ImWchar{'A'}, ImWchar{'Z'}, zhe}) {
    EXPECT_NE(title.font->FindGlyphNoFallback(c), nullptr) << std::hex << c;
  }
  for (const ImWchar c : {ImWchar{'B'}, ImWchar{0x2192}}) {
    EXPECT_EQ(title.font->FindGlyphNoFallback(c), nullptr) << std::hex << c;
  }
  const BakedFont body(definitions, 15.0f, 1.0f, FontFamily::proportional);
  EXPECT_NE(body.font->FindGlyphNoFallback('B'), nullptr);
}

// A glyph as the atlas holds it: its width and height in pixels, then its coverage row by row.
std::vector<unsigned char> baked_pixels(ImFontAtlas& atlas, const ImFontGlyph& glyph) {
  unsigned char* pixels = nullptr;
  int width = 0;
  int height = 0;
  atlas.GetTexDataAsAlpha8(&pixels, &width, &height);
  const auto x0 = static_cast<int>(std::lround(glyph.U0 * static_cast<float>(width)));
  const auto x1 = static_cast<int>(std::lround(glyph.U1 * static_cast<float>(width)));
  const auto y0 = static_cast<int>(std::lround(glyph.V0 * static_cast<float>(height)));
  const auto y1 = static_cast<int>(std::lround(glyph.V1 * static_cast<float>(height)));
  std::vector<unsigned char> baked{static_cast<unsigned char>(x1 - x0),
                                   static_cast<unsigned char>(y1 - y0)};
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) baked.push_back(pixels[y * width + x]);
  }
  return baked;
}

// The pixel face leads every family but draws `|` as it draws `l`: "lag|kick|error" must not
// read "laglkicklerror" in the log tracker's query.
TEST(FontAtlas, AVerticalBarLooksUnlikeAnLInEveryFamily) {
  for (const FontFamily family : {FontFamily::proportional, FontFamily::semibold, FontFamily::bold,
                                  FontFamily::title, FontFamily::mono}) {
    BakedFont baked(launcher_font_definitions("rajdhani", false), 15.0f, 1.0f, family);
    const ImFontGlyph* bar = baked.font->FindGlyphNoFallback('|');
    const ImFontGlyph* ell = baked.font->FindGlyphNoFallback('l');
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(ell, nullptr);
    EXPECT_NE(baked_pixels(baked.atlas, *bar), baked_pixels(baked.atlas, *ell))
        << "family " << static_cast<int>(family);
  }
}

TEST(FontAtlas, BakesFromTheFaceBytesWithoutCopyingOrFreeingThem) {
  const BakedFont font(family_of({{"orbitron", &orbitron()}, {"dejavu", &dejavu()}}), 16.0f);
  ASSERT_EQ(font.atlas.ConfigData.Size, 3) << "the built-in face, then the two faces";
  EXPECT_EQ(font.atlas.ConfigData[1].FontData, orbitron().data());
  EXPECT_EQ(font.atlas.ConfigData[2].FontData, dejavu().data());
  EXPECT_FALSE(font.atlas.ConfigData[1].FontDataOwnedByAtlas);
  EXPECT_FALSE(font.atlas.ConfigData[2].FontDataOwnedByAtlas);
}

TEST(FontAtlas, ASizeNotBakedYetStandsInWithTheNearestBakedSize) {
  ImFontAtlas atlas;
  FontAtlas fonts(atlas);
  fonts.set_definitions(family_of({{"dejavu", &dejavu()}}));
  fonts.font(FontFamily::proportional, 14.0f);
  fonts.font(FontFamily::proportional, 30.0f);
  fonts.rebuild(1.0f);
  ASSERT_FALSE(fonts.outdated(1.0f));

  EXPECT_FLOAT_EQ(fonts.font(FontFamily::proportional, 17.0f)->FontSize, 14.0f);
  EXPECT_FLOAT_EQ(fonts.font(FontFamily::proportional, 26.0f)->FontSize, 30.0f);
  EXPECT_TRUE(fonts.outdated(1.0f)) << "new sizes are baked before the next frame";

  fonts.rebuild(1.0f);
  EXPECT_FLOAT_EQ(fonts.font(FontFamily::proportional, 17.0f)->FontSize, 17.0f);
  EXPECT_FLOAT_EQ(fonts.font(FontFamily::proportional, 26.0f)->FontSize, 26.0f);
  EXPECT_FALSE(fonts.outdated(1.0f));
}

// A screen opening with a family not baked yet (SETTINGS' bold labels in Ukrainian) draws its
// first frame with another family's glyphs, not the built-in face's "?" for every Cyrillic
// letter; the title family, baked for the titles' characters alone, lends to no other.
TEST(FontAtlas, AFamilyNotBakedYetBorrowsAnotherThatHasTheScripts) {
  ImFontAtlas atlas;
  FontAtlas fonts(atlas);
  FontDefinitions definitions = launcher_font_definitions("rajdhani", false);
  definitions.title_characters = u"AZ";
  fonts.set_definitions(definitions);
  fonts.font(FontFamily::title, 20.0f);
  fonts.rebuild(1.0f);
  EXPECT_EQ(fonts.font(FontFamily::bold, 20.0f), atlas.Fonts[0])
      << "the title family lends to no other";

  fonts.font(FontFamily::proportional, 14.0f);
  fonts.font(FontFamily::proportional, 30.0f);
  fonts.rebuild(1.0f);
  ImFont* stand_in = fonts.font(FontFamily::semibold, 26.0f);
  EXPECT_FLOAT_EQ(stand_in->FontSize, 30.0f) << "the nearest size of the family lent";
  EXPECT_NE(stand_in->FindGlyphNoFallback(zhe), nullptr);
}

TEST(FontAtlas, AFamilyWithoutFacesDrawsWithTheBuiltInFaceAndIsNotRebakedAgain) {
  ImFontAtlas atlas;
  FontAtlas fonts(atlas);
  fonts.set_definitions(family_of({{"dejavu", &dejavu()}}));
  ImFont* stand_in = fonts.font(FontFamily::title, 26.0f);
  EXPECT_EQ(stand_in, atlas.Fonts[0]);
  fonts.rebuild(1.0f);
  EXPECT_EQ(fonts.font(FontFamily::title, 26.0f), atlas.Fonts[0]);
  EXPECT_FALSE(fonts.outdated(1.0f));
}

TEST(FontAtlas, OnlyChangesCallForARebuild) {
  ImFontAtlas atlas;
  FontAtlas fonts(atlas);
  fonts.set_definitions(family_of({{"dejavu", &dejavu()}}));
  fonts.font(FontFamily::proportional, 14.0f);
  fonts.rebuild(1.0f);

  fonts.set_definitions(family_of({{"dejavu", &dejavu()}}));
  fonts.font(FontFamily::proportional, 14.0f);
  EXPECT_FALSE(fonts.outdated(1.0f)) << "equal definitions and a baked size cost nothing";

  EXPECT_TRUE(fonts.outdated(1.25f)) << "a new zoom";

  fonts.set_definitions(family_of({{"dejavu", &dejavu()}, {"orbitron", &orbitron()}}));
  EXPECT_TRUE(fonts.outdated(1.0f)) << "new definitions";
}

TEST(FontAtlas, DefinitionsCallForABakeOnlyOnceASizeIsAskedFor) {
  ImFontAtlas atlas;
  FontAtlas fonts(atlas);
  fonts.set_definitions(family_of({{"dejavu", &dejavu()}}));
  EXPECT_FALSE(fonts.outdated(1.0f)) << "the built-in face alone stays as it is";
  fonts.font(FontFamily::proportional, 14.0f);
  EXPECT_TRUE(fonts.outdated(1.0f));
}

TEST(FontAtlas, NewDefinitionsRebakeTheSizesAlreadyAskedFor) {
  ImFontAtlas atlas;
  FontAtlas fonts(atlas);
  fonts.set_definitions(family_of({{"dejavu", &dejavu()}}));
  fonts.font(FontFamily::proportional, 20.0f);
  fonts.rebuild(1.0f);
  fonts.set_definitions(family_of({{"orbitron", &orbitron()}, {"dejavu", &dejavu()}}));
  fonts.rebuild(1.0f);

  const BakedFont latin_only(family_of({{"orbitron", &orbitron()}}), 20.0f);
  EXPECT_FLOAT_EQ(advance(fonts.font(FontFamily::proportional, 20.0f), 'W'),
                  advance(latin_only.font, 'W'));
}

TEST(FontAtlas, AFaceFreeTypeCannotReadLeavesTheBuiltInFace) {
  static const std::vector<unsigned char> garbage(4096, 0x5a);
  ImFontAtlas atlas;
  FontAtlas fonts(atlas);
  fonts.set_definitions(family_of({{"broken", &garbage}}));
  fonts.font(FontFamily::proportional, 20.0f);
  fonts.rebuild(1.0f);
  ImFont* font = fonts.font(FontFamily::proportional, 20.0f);
  ASSERT_NE(font, nullptr);
  EXPECT_TRUE(font->IsLoaded());
  EXPECT_EQ(font, atlas.Fonts[0]);
  EXPECT_TRUE(atlas.IsBuilt());
}

}  // namespace
}  // namespace velka::ui
