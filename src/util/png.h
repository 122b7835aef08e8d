#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "util/result.h"

namespace velka {

// 8-bit RGBA pixels in rows, top row first.
struct RgbaImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> pixels;
};

// Decodes a picture (format taken from its content) into 8-bit RGBA; none when it is not
// a picture that can be decoded.
std::optional<RgbaImage> decode_rgba(std::span<const unsigned char> encoded);

// Writes the pixels as they are into an 8-bit RGBA PNG file, replacing any file there.
Status write_png(const RgbaImage& image, const std::filesystem::path& path);

}  // namespace velka
