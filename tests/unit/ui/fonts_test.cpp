#include "ui/fonts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "embedded/embedded_files.h"
#include "widgets_test_support.h"

namespace velka::ui {
namespace {

using Names = std::vector<std::string>;
namespace faces = velka::embedded;

const FontFace* find_face(const FontDefinitions& definitions, std::string_view name) {
  const auto face = std::find_if(definitions.faces.begin(), definitions.faces.end(),
                                 [&](const FontFace& f) { return f.name == name; });
  return face == definitions.faces.end() ? nullptr : &*face;
}

const char* family_name(FontFamily family) {
  switch (family) {
    case FontFamily::proportional:
      return "proportional";
    case FontFamily::semibold:
      return "semibold";
    case FontFamily::bold:
      return "bold";
    case FontFamily::title:
      return "title";
    case FontFamily::mono:
      return "mono";
    case FontFamily::monospace:
      return "monospace";
  }
  return "?";
}

TEST(Fonts, FamilyListsFollowTheLauncherFontAndTheCyrillicOrder) {
  struct Case {
    std::string_view id;
    bool cyrillic;
    FontFamily family;
    Names expected;
  };
  const std::vector<Case> cases = {
      {"rajdhani", true, FontFamily::proportional, {"mc", "cyr-body", "ui-body", "dejavu-sans", "noto-emoji"}},
      {"montserrat", true, FontFamily::proportional, {"mc", "ui-body", "cyr-body", "dejavu-sans", "noto-emoji"}},
      {"rajdhani", false, FontFamily::proportional, {"mc", "ui-body", "cyr-body", "dejavu-sans", "noto-emoji"}},
      {"poppins", true, FontFamily::semibold, {"mc", "cyr-body", "ui-semibold", "dejavu-sans", "noto-emoji"}},
      {"poppins", false, FontFamily::semibold, {"mc", "ui-semibold", "cyr-body", "dejavu-sans", "noto-emoji"}},
      {"ubuntu", true, FontFamily::semibold, {"mc", "ui-semibold", "cyr-body", "dejavu-sans", "noto-emoji"}},
      {"play", true, FontFamily::bold, {"mc-bold", "ui-bold", "cyr-body", "dejavu-sans", "noto-emoji"}},
      {"rajdhani", true, FontFamily::bold, {"mc-bold", "cyr-body", "ui-bold", "dejavu-sans", "noto-emoji"}},
      {"rajdhani",
       true,
       FontFamily::title,
       {"mc-bold", "ui-title", "cyr-title", "cyr-body", "ui-bold", "dejavu-sans", "noto-emoji"}},
      {"russo",
       true,
       FontFamily::title,
       {"mc-bold", "ui-title", "cyr-title", "ui-bold", "cyr-body", "dejavu-sans", "noto-emoji"}},
      {"rajdhani",
       true,
       FontFamily::mono,
       {"mc", "ui-mono", "cyr-body", "ui-semibold", "dejavu-sans", "noto-emoji"}},
      {"montserrat",
       false,
       FontFamily::mono,
       {"mc", "ui-mono", "ui-semibold", "cyr-body", "dejavu-sans", "noto-emoji"}},
      {"rajdhani", true, FontFamily::monospace, {"dejavu-sans", "noto-emoji"}},
      {"montserrat", false, FontFamily::monospace, {"dejavu-sans", "noto-emoji"}},
  };
  for (const auto& [id, cyrillic, family, expected] : cases) {
    const FontDefinitions definitions = launcher_font_definitions(id, cyrillic);
    EXPECT_EQ(definitions.families.at(family), expected)
        << id << (cyrillic ? " cyrillic " : " latin ") << family_name(family);
  }
}

TEST(Fonts, AnUnknownIdBuildsRajdhani) {
  for (const bool cyrillic : {false, true}) {
    const FontDefinitions rajdhani = launcher_font_definitions("rajdhani", cyrillic);
    for (const std::string_view id : {"", "default", "Rajdhani", "montserrat ", "minecraft"}) {
      EXPECT_EQ(launcher_font_definitions(id, cyrillic), rajdhani) << '"' << id << '"';
    }
  }
}

TEST(Fonts, EachRowRegistersItsBodyBoldAndSemiboldFaces) {
  struct Case {
    std::string_view id;
    FaceBytes body;
    FaceBytes bold;
    FaceBytes semibold;
  };
  const std::vector<Case> cases = {
      {"rajdhani", faces::rajdhani_semibold_ttf, faces::rajdhani_bold_ttf,
       faces::rajdhani_bold_ttf},
      {"montserrat", faces::montserrat_medium_ttf, faces::montserrat_bold_ttf,
       faces::montserrat_semibold_ttf},
      {"ubuntu", faces::ubuntu_bold_ttf, faces::ubuntu_bold_ttf, faces::ubuntu_bold_ttf},
      {"play", faces::play_bold_ttf, faces::play_bold_ttf, faces::play_bold_ttf},
      {"russo", faces::russo_one_ttf, faces::russo_one_ttf, faces::russo_one_ttf},
      {"poppins", faces::poppins_semibold_ttf, faces::poppins_semibold_ttf,
       faces::poppins_semibold_ttf},
  };
  for (const auto& [id, body, bold, semibold] : cases) {
    const FontDefinitions definitions = launcher_font_definitions(id, false);
    for (const auto& [name, bytes] : {std::pair{"ui-body", body}, std::pair{"ui-bold", bold},
                                      std::pair{"ui-semibold", semibold}}) {
      const FontFace* face = find_face(definitions, name);
      ASSERT_NE(face, nullptr) << id << ' ' << name;
      EXPECT_EQ(face->data.data(), bytes().data()) << id << ' ' << name;
    }
  }
}

TEST(Fonts, FixedFacesAreTheSameForEveryRow) {
  const std::vector<std::pair<std::string_view, FaceBytes>> fixed = {
      {"ui-title", faces::orbitron_black_ttf},
      {"ui-mono", faces::share_tech_mono_ttf},
      {"cyr-body", faces::play_bold_ttf},
      {"cyr-title", faces::russo_one_ttf},
      {"mc", faces::tiny5_ttf},
      {"mc-bold", faces::tiny5_ttf},
      {"dejavu-sans", faces::dejavu_sans_ttf},
      {"noto-emoji", faces::noto_emoji_ttf},
  };
  for (const LauncherFont& row : launcher_fonts()) {
    const FontDefinitions definitions = launcher_font_definitions(row.id, true);
    for (const auto& [name, bytes] : fixed) {
      const FontFace* face = find_face(definitions, name);
      ASSERT_NE(face, nullptr) << row.id << ' ' << name;
      EXPECT_EQ(face->data.data(), bytes().data()) << row.id << ' ' << name;
    }
  }
}

TEST(Fonts, EveryNamedFamilyStartsWithThePixelFace) {
  for (const LauncherFont& row : launcher_fonts()) {
    for (const bool cyrillic : {false, true}) {
      const FontDefinitions definitions = launcher_font_definitions(row.id, cyrillic);
      for (const FontFamily family : {FontFamily::proportional, FontFamily::semibold,
                                      FontFamily::bold, FontFamily::title, FontFamily::mono}) {
        const FontFace* first = find_face(definitions, definitions.families.at(family).front());
        ASSERT_NE(first, nullptr) << row.id << ' ' << family_name(family);
        EXPECT_EQ(first->data.data(), faces::tiny5_ttf().data())
            << row.id << ' ' << family_name(family);
      }
    }
  }
}

TEST(Fonts, FamiliesNameOnlyRegisteredFacesEachRegisteredOnce) {
  for (const LauncherFont& row : launcher_fonts()) {
    const FontDefinitions definitions = launcher_font_definitions(row.id, true);
    std::set<std::string> names;
    for (const FontFace& face : definitions.faces) {
      EXPECT_TRUE(names.insert(face.name).second)
          << row.id << " registers " << face.name << " twice";
    }
    EXPECT_EQ(definitions.families.size(), 6u) << row.id;
    for (const auto& [family, list] : definitions.families) {
      for (const std::string& name : list) {
        EXPECT_TRUE(names.contains(name)) << row.id << ' ' << family_name(family) << ' ' << name;
      }
    }
  }
}

// What the packages install must be TrueType data, not a placeholder or a web font.
TEST(Fonts, EmbeddedFacesAreTrueType) {
  const FontDefinitions definitions = launcher_font_definitions("montserrat", false);
  std::vector<FontFace> all = definitions.faces;
  for (const LauncherFont& row : launcher_fonts()) {
    all.push_back({std::string(row.id), row.regular(), {}});
  }
  for (const FontFace& face : all) {
    ASSERT_GT(face.data.size(), 12u) << face.name;
    const unsigned char truetype[] = {0x00, 0x01, 0x00, 0x00};
    EXPECT_TRUE(std::memcmp(face.data.data(), truetype, 4) == 0 ||
                std::memcmp(face.data.data(), "OTTO", 4) == 0 ||
                std::memcmp(face.data.data(), "true", 4) == 0)
        << face.name;
  }
}

TEST(Fonts, LauncherFontRowsInOfferOrder) {
  const std::vector<std::pair<std::string_view, std::string_view>> expected = {
      {"rajdhani", "Rajdhani"}, {"montserrat", "Montserrat"}, {"ubuntu", "Ubuntu"},
      {"play", "Play"},         {"russo", "Russo One"},       {"poppins", "Poppins"},
  };
  const auto rows = launcher_fonts();
  ASSERT_EQ(rows.size(), expected.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].id, expected[i].first);
    EXPECT_EQ(rows[i].display_name, expected[i].second);
    EXPECT_EQ(&launcher_font(rows[i].id), &rows[i]);
  }
  EXPECT_EQ(launcher_font("unknown").id, "rajdhani");
}

TEST(Fonts, FamilyListPutsTheCyrillicFaceFirstOnlyUnderTheCyrillicOrder) {
  const std::vector<std::string> fallbacks = {"fallback-a", "fallback-b"};
  EXPECT_EQ(font_family_list(false, fallbacks, "ui-body"),
            (Names{"ui-body", "cyr-body", "fallback-a", "fallback-b"}));
  EXPECT_EQ(font_family_list(true, fallbacks, "ui-bold"),
            (Names{"cyr-body", "ui-bold", "fallback-a", "fallback-b"}));
  EXPECT_EQ(font_family_list(false, {}, "ui-semibold"), (Names{"ui-semibold", "cyr-body"}));
}

TEST(Fonts, SetupHandsTheDefinitionsToTheWindowWithTheTitleCharacters) {
  test::FakeUiContext ctx;
  setup_fonts(ctx, "poppins", true, u"AB");
  setup_fonts(ctx, "poppins", false, u"AB");
  ASSERT_EQ(ctx.fonts_set.size(), 2u);
  FontDefinitions cyrillic = launcher_font_definitions("poppins", true);
  cyrillic.title_characters = u"AB";
  FontDefinitions latin = launcher_font_definitions("poppins", false);
  latin.title_characters = u"AB";
  EXPECT_EQ(ctx.fonts_set[0], cyrillic);
  EXPECT_EQ(ctx.fonts_set[1], latin);
  EXPECT_NE(ctx.fonts_set[0], ctx.fonts_set[1]);
}

}  // namespace
}  // namespace velka::ui
