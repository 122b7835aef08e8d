#include "app/home/background_picture.h"

#include <array>
#include <cmath>

#include "embedded/embedded_files.h"

namespace velka {
namespace {

double srgb_to_linear(double encoded) {
  return encoded <= 0.04045 ? encoded / 12.92 : std::pow((encoded + 0.055) / 1.055, 2.4);
}

std::uint8_t linear_to_srgb_byte(double linear) {
  if (linear <= 0.0) return 0;
  if (linear > 1.0) return 255;
  const double encoded =
      linear <= 0.0031308 ? linear * 12.92 : 1.055 * std::pow(linear, 1.0 / 2.4) - 0.055;
  return static_cast<std::uint8_t>(std::lround(encoded * 255.0));
}

const std::array<double, 256>& linear_table() {
  static const std::array<double, 256> table = [] {
    std::array<double, 256> values{};
    for (int i = 0; i < 256; ++i) values[i] = srgb_to_linear(i / 255.0);
    return values;
  }();
  return table;
}

}  // namespace

void premultiply_srgb(RgbaImage& image) {
  const auto& to_linear = linear_table();
  for (std::size_t i = 0; i + 3 < image.pixels.size(); i += 4) {
    const std::uint8_t alpha = image.pixels[i + 3];
    if (alpha == 255) continue;
    for (std::size_t c = 0; c < 3; ++c) {
      image.pixels[i + c] =
          alpha == 0 ? 0 : linear_to_srgb_byte(to_linear[image.pixels[i + c]] * alpha / 255.0);
    }
  }
}

std::optional<RgbaImage> decode_background_picture(const CancelToken& cancel) {
  auto picture = decode_rgba(embedded::home_background_png());
  if (!picture || cancel.cancelled()) return std::nullopt;
  premultiply_srgb(*picture);
  return picture;
}

bool fully_opaque(const RgbaImage& image) {
  for (std::size_t i = 3; i < image.pixels.size(); i += 4) {
    if (image.pixels[i] != 255) return false;
  }
  return true;
}

void BackgroundPicture::start_decoding() {
  decoder_.start([](const CancelToken& cancel) -> std::optional<Decoded> {
    std::optional<RgbaImage> picture = decode_background_picture(cancel);
    if (!picture) return std::nullopt;
    const bool opaque = fully_opaque(*picture);
    return Decoded{std::move(*picture), opaque};
  });
}

void BackgroundPicture::poll(ui::UiContext& ctx) {
  const std::optional<std::optional<Decoded>> decoded = decoder_.take_result();
  if (!decoded || !*decoded) return;
  texture_ = ctx.load_texture((*decoded)->pixels, ui::TextureFilter::linear);
  opaque_ = (*decoded)->opaque;
}

}  // namespace velka
