#include <gtest/gtest.h>

#include "embedded/embedded_files.h"
#include "util/png.h"

namespace velka {
namespace {

// The sign-in window's icon: a 64 x 64 RGBA picture with see-through corners and an opaque
// middle.
TEST(SignInIcon, IsA64By64PictureWithTransparentCorners) {
  const auto icon = decode_rgba(embedded::sign_in_icon_png());
  ASSERT_TRUE(icon.has_value());
  EXPECT_EQ(icon->width, 64u);
  EXPECT_EQ(icon->height, 64u);
  ASSERT_EQ(icon->pixels.size(), 64u * 64u * 4u);
  const auto alpha = [&](int x, int y) { return icon->pixels[(y * 64 + x) * 4 + 3]; };
  EXPECT_EQ(alpha(0, 0), 0);
  EXPECT_EQ(alpha(63, 63), 0);
  EXPECT_EQ(alpha(32, 32), 255);
}

}  // namespace
}  // namespace velka
