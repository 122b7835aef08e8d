/*
 * Tests decoding and premultiplying the embedded background picture, its opacity check, and the
 * one-value channel.
 */
#include "app/home/background_picture.h"

#include <gtest/gtest.h>

#include "embedded/embedded_files.h"

namespace velka {
namespace {

TEST(BackgroundPicture, PremultipliesInLinearLight) {
  // Each row is one RGBA pixel.
  RgbaImage image{4, 1, {200, 100, 50, 255,  //
                         200, 100, 50, 0,    //
                         255, 255, 255, 128, //
                         188, 0, 10, 64}};
  // Colour is converted from sRGB to linear, scaled by alpha and converted back. For example, 188
  // at alpha 64 is about 0.50 linear, times 0.25 gives 0.126, which encodes back to 100.
  premultiply_srgb(image);
  const std::vector<std::uint8_t> expected = {
      200, 100, 50, 255,  // opaque stays
      0, 0, 0, 0,         // transparent is cleared
      188, 188, 188, 128, // half-covered white is mid grey in linear light, not 128
      100, 0, 3, 64,
  };
  EXPECT_EQ(image.pixels, expected);
}

TEST(BackgroundPicture, DecodesTheEmbeddedPictureUnlessCancelled) {
  // A token that is never cancelled lets the decode finish with the full 1152 x 768 RGBA picture.
  const auto picture = decode_background_picture(CancelToken());
  ASSERT_TRUE(picture.has_value());
  EXPECT_EQ(picture->width, 1152u);
  EXPECT_EQ(picture->height, 768u);
  EXPECT_EQ(picture->pixels.size(), 1152u * 768u * 4u);

  CancelToken cancelled;
  cancelled.cancel();
  EXPECT_FALSE(decode_background_picture(cancelled).has_value());
}

// An opaque picture lets the screens leave out the layers beneath it; one translucent pixel
// keeps them.
TEST(BackgroundPicture, TheEmbeddedPictureIsOpaqueAndOneTranslucentPixelIsNot) {
  const auto picture = decode_background_picture(CancelToken());
  ASSERT_TRUE(picture.has_value());
  EXPECT_TRUE(fully_opaque(*picture));

  RgbaImage translucent = *picture;
  // The alpha byte of pixel (600, 400) in rows of 1152 RGBA pixels.
  translucent.pixels[(1152u * 400u + 600u) * 4u + 3u] = 254;
  EXPECT_FALSE(fully_opaque(translucent));
}

TEST(Channel, EitherEndMayGoFirst) {
  {
    // The channel carries one value: a second send fails, a receive on an empty channel returns
    // nothing, and sends fail once the receiver is gone.
    auto [tx, rx] = make_channel<int>();
    EXPECT_FALSE(rx.try_receive().has_value());
    EXPECT_FALSE(rx.sender_gone());
    EXPECT_TRUE(tx.send(7));
    EXPECT_FALSE(tx.send(8)) << "one value only";
    EXPECT_EQ(rx.try_receive(), 7);
  }
  {
    auto [tx, rx] = make_channel<int>();
    { auto dropped = std::move(rx); }
    EXPECT_FALSE(tx.send(1)) << "nobody listens any more";
  }
  {
    auto [tx, rx] = make_channel<int>();
    { auto dropped = std::move(tx); }
    // A dropped sender is reported without any value arriving.
    EXPECT_TRUE(rx.sender_gone());
    EXPECT_FALSE(rx.try_receive().has_value());
  }
}

}  // namespace
}  // namespace velka
