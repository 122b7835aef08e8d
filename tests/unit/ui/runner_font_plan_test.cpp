#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ui/font_plan.h"

namespace velka::ui {
namespace {

// Face bytes are never read by the plan; distinct arrays tell the faces apart.
const unsigned char body_bytes[] = {1, 2, 3};
const unsigned char cyrillic_bytes[] = {4, 5};
const unsigned char title_bytes[] = {6};

FontDefinitions sample_definitions() {
  FontDefinitions definitions;
  definitions.faces = {{"body", body_bytes, {}}, {"cyr", cyrillic_bytes, {}}, {"title", title_bytes, {}}};
  definitions.families[FontFamily::proportional] = {"body", "cyr"};
  definitions.families[FontFamily::title] = {"title", "missing", "body"};
  definitions.families[FontFamily::mono] = {"missing"};
  return definitions;
}

TEST(FontKey, SizesAreKeptInQuarterPoints) {
  EXPECT_EQ(font_key(FontFamily::bold, 13.0f).quarter_points, 52);
  EXPECT_EQ(font_key(FontFamily::bold, 13.01f), font_key(FontFamily::bold, 13.0f));
  EXPECT_EQ(font_key(FontFamily::bold, 13.1f).quarter_points, 52);
  EXPECT_EQ(font_key(FontFamily::bold, 13.2f).quarter_points, 53);
  EXPECT_FLOAT_EQ(font_key(FontFamily::bold, 13.25f).size(), 13.25f);
  EXPECT_NE(font_key(FontFamily::bold, 13.0f), font_key(FontFamily::semibold, 13.0f));
}

TEST(FontKey, SizesStayWithinTheLimits) {
  EXPECT_FLOAT_EQ(font_key(FontFamily::mono, 0.5f).size(), min_font_size);
  EXPECT_FLOAT_EQ(font_key(FontFamily::mono, -20.0f).size(), min_font_size);
  EXPECT_FLOAT_EQ(font_key(FontFamily::mono, 5000.0f).size(), max_font_size);
  EXPECT_FLOAT_EQ(font_key(FontFamily::mono, std::numeric_limits<float>::quiet_NaN()).size(),
                  min_font_size);
}

TEST(PlanFontBakes, BakesEachRequestedKeyWithItsFamilysFacesInOrder) {
  const std::set<FontKey> requested = {font_key(FontFamily::proportional, 14.0f),
                                       font_key(FontFamily::proportional, 22.0f)};
  const auto bakes = plan_font_bakes(sample_definitions(), requested, 1.0f);
  ASSERT_EQ(bakes.size(), 2u);
  for (const FontBake& bake : bakes) {
    ASSERT_EQ(bake.faces.size(), 2u);
    EXPECT_EQ(bake.faces[0].data.data(), body_bytes);
    EXPECT_EQ(bake.faces[1].data.data(), cyrillic_bytes);
  }
  EXPECT_FLOAT_EQ(bakes[0].pixel_size, 14.0f);
  EXPECT_FLOAT_EQ(bakes[1].pixel_size, 22.0f);
}

TEST(PlanFontBakes, BakesAtSizeTimesZoom) {
  const auto bakes =
      plan_font_bakes(sample_definitions(), {font_key(FontFamily::proportional, 15.0f)}, 1.6f);
  ASSERT_EQ(bakes.size(), 1u);
  EXPECT_FLOAT_EQ(bakes[0].pixel_size, 24.0f);
  EXPECT_EQ(bakes[0].key, font_key(FontFamily::proportional, 15.0f));
}

TEST(PlanFontBakes, SkipsFaceNamesTheDefinitionsDoNotHold) {
  const auto bakes =
      plan_font_bakes(sample_definitions(), {font_key(FontFamily::title, 30.0f)}, 1.0f);
  ASSERT_EQ(bakes.size(), 1u);
  ASSERT_EQ(bakes[0].faces.size(), 2u);
  EXPECT_EQ(bakes[0].faces[0].data.data(), title_bytes);
  EXPECT_EQ(bakes[0].faces[1].data.data(), body_bytes);
}

TEST(PlanFontBakes, AFamilyWithoutUsableFacesGetsNoBake) {
  auto definitions = sample_definitions();
  definitions.faces.push_back({"empty", {}, {}});
  definitions.families[FontFamily::semibold] = {"empty"};
  const std::set<FontKey> requested = {font_key(FontFamily::mono, 13.0f),
                                       font_key(FontFamily::semibold, 13.0f),
                                       font_key(FontFamily::bold, 13.0f)};
  EXPECT_TRUE(plan_font_bakes(definitions, requested, 1.0f).empty());
}

TEST(PlanFontBakes, NothingRequestedNothingBaked) {
  EXPECT_TRUE(plan_font_bakes(sample_definitions(), {}, 1.0f).empty());
}

}  // namespace
}  // namespace velka::ui
