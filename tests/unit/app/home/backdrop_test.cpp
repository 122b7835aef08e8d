#include "app/home/backdrop.h"

#include <gtest/gtest.h>

namespace velka {
namespace {

TEST(Backdrop, CoverFitCropsTheTopOfWideAreasAndTheSidesOfNarrowOnes) {
  struct Case {
    const char* what;
    float area_width;
    float area_height;
    TextureSpan expected;
  };
  // The picture is 1152 x 768 (ratio 1.5).
  const Case cases[] = {
      // 16:9: full width; the bottom 1.5 / (16/9) = 27/32 of the height.
      {"wider area", 1920, 1080, {ImVec2(0.0f, 0.15625f), ImVec2(1.0f, 1.0f)}},
      // 4:3: full height; the middle (4/3) / 1.5 = 8/9 of the width, from 1/18 to 17/18.
      {"narrower area", 1024, 768, {ImVec2(0.0555556f, 0.0f), ImVec2(0.9444444f, 1.0f)}},
      {"same shape", 576, 384, {ImVec2(0.0f, 0.0f), ImVec2(1.0f, 1.0f)}},
  };
  for (const Case& c : cases) {
    const TextureSpan span = cover_fit(c.area_width, c.area_height, 1152, 768);
    EXPECT_NEAR(span.uv_min.x, c.expected.uv_min.x, 1e-6) << c.what;
    EXPECT_NEAR(span.uv_min.y, c.expected.uv_min.y, 1e-6) << c.what;
    EXPECT_NEAR(span.uv_max.x, c.expected.uv_max.x, 1e-6) << c.what;
    EXPECT_NEAR(span.uv_max.y, c.expected.uv_max.y, 1e-6) << c.what;
  }
}

}  // namespace
}  // namespace velka
