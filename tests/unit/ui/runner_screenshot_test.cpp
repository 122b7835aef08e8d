#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ui/runner_gl.h"

namespace velka::ui {
namespace {

TEST(WindowPicture, PutsTheTopRowFirst) {
  // Three rows of two pixels as OpenGL reads them: the bottom row first.
  const std::vector<std::uint8_t> bottom_up = {
      1, 1, 1, 255, 2, 2, 2, 255,  // bottom
      3, 3, 3, 255, 4, 4, 4, 255,  // middle
      5, 5, 5, 255, 6, 6, 6, 255,  // top
  };
  const RgbaImage picture = window_picture(bottom_up, 2, 3);
  EXPECT_EQ(picture.width, 2u);
  EXPECT_EQ(picture.height, 3u);
  const std::vector<std::uint8_t> top_down = {
      5, 5, 5, 255, 6, 6, 6, 255, 3, 3, 3, 255, 4, 4, 4, 255, 1, 1, 1, 255, 2, 2, 2, 255,
  };
  EXPECT_EQ(picture.pixels, top_down);
}

TEST(WindowPicture, IsOpaqueAsTheWindowShowsIt) {
  const RgbaImage picture = window_picture({9, 9, 9, 180, 0, 0, 0, 0}, 2, 1);
  const std::vector<std::uint8_t> opaque = {9, 9, 9, 255, 0, 0, 0, 255};
  EXPECT_EQ(picture.pixels, opaque);
}

TEST(WindowPicture, AnEmptyWindowGivesAnEmptyPicture) {
  const RgbaImage picture = window_picture({}, 0, 0);
  EXPECT_EQ(picture.width, 0u);
  EXPECT_TRUE(picture.pixels.empty());
}

}  // namespace
}  // namespace velka::ui
