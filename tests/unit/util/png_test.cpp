#include "util/png.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "harness/temp_dir.h"
#include "harness/whole_file.h"

namespace velka {
namespace {

std::optional<RgbaImage> decode_file(const std::filesystem::path& path) {
  const auto bytes = read_whole_file(path);
  if (!bytes) return std::nullopt;
  return decode_rgba(
      std::span(reinterpret_cast<const unsigned char*>(bytes->data()), bytes->size()));
}

TEST(WritePng, PixelsComeBackAsTheyWereWritten) {
  test::TempDir folder;
  // Premultiplied pixels are stored as they are, translucent ones included.
  const RgbaImage image{
      .width = 3, .height = 2, .pixels = {255, 0, 0, 255, 0,   128, 0,  128, 0, 0, 0, 0,  //
                                          1,   2, 3, 4,   200, 100, 50, 255, 9, 9, 9, 180}};
  const auto path = folder.path() / "picture.png";
  ASSERT_TRUE(write_png(image, path));
  const auto decoded = decode_file(path);
  ASSERT_TRUE(decoded.has_value());
  EXPECT_EQ(decoded->width, 3u);
  EXPECT_EQ(decoded->height, 2u);
  EXPECT_EQ(decoded->pixels, image.pixels);
}

TEST(WritePng, RefusesWhatItCannotWrite) {
  test::TempDir folder;
  const RgbaImage whole{.width = 1, .height = 1, .pixels = {1, 2, 3, 4}};
  const RgbaImage short_of_pixels{.width = 2, .height = 1, .pixels = {1, 2, 3, 4}};
  EXPECT_FALSE(write_png(short_of_pixels, folder.path() / "short.png"));
  EXPECT_FALSE(write_png(RgbaImage{}, folder.path() / "empty.png"));
  EXPECT_FALSE(write_png(whole, folder.path() / "missing" / "picture.png"));
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "short.png"));
}

}  // namespace
}  // namespace velka
