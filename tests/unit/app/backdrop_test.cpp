#include "app/backdrop.h"

#include <gtest/gtest.h>

namespace velka {
namespace {

TEST(Backdrop, CoverFitCropsTheTopOfWideAreasAndTheSidesOfNarrowOnes) {
  // 1152 x 768 picture (ratio 1.5) on a 16:9 area: full width, bottom part shown.
  const TextureSpan wide = cover_fit(1920, 1080, 1152, 768);
  EXPECT_FLOAT_EQ(wide.uv_min.x, 0.0f);
  EXPECT_FLOAT_EQ(wide.uv_min.y, 1.0f - 1.5f / (1920.0f / 1080.0f));
  EXPECT_FLOAT_EQ(wide.uv_max.x, 1.0f);
  EXPECT_FLOAT_EQ(wide.uv_max.y, 1.0f);
  // A 4:3 area: full height, centred horizontally.
  const TextureSpan narrow = cover_fit(1024, 768, 1152, 768);
  const float visible = (1024.0f / 768.0f) / 1.5f;
  EXPECT_FLOAT_EQ(narrow.uv_min.x, 0.5f - visible / 2);
  EXPECT_FLOAT_EQ(narrow.uv_max.x, 0.5f + visible / 2);
  EXPECT_FLOAT_EQ(narrow.uv_min.y, 0.0f);
  EXPECT_FLOAT_EQ(narrow.uv_max.y, 1.0f);
}

}  // namespace
}  // namespace velka
