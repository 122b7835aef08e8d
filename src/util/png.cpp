#include "util/png.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <climits>

#include "util/path_text.h"

namespace velka {

std::optional<RgbaImage> decode_rgba(std::span<const unsigned char> encoded) {
  if (encoded.empty() || encoded.size() > static_cast<std::size_t>(INT_MAX)) return std::nullopt;
  int width = 0;
  int height = 0;
  int channels = 0;
  unsigned char* pixels = stbi_load_from_memory(encoded.data(), static_cast<int>(encoded.size()),
                                                &width, &height, &channels, 4);
  if (pixels == nullptr) return std::nullopt;
  RgbaImage image;
  image.width = static_cast<std::uint32_t>(width);
  image.height = static_cast<std::uint32_t>(height);
  image.pixels.assign(pixels, pixels + static_cast<std::size_t>(width) * height * 4);
  stbi_image_free(pixels);
  return image;
}

Status write_png(const RgbaImage& image, const std::filesystem::path& path) {
  const std::size_t row_bytes = std::size_t{image.width} * 4;
  if (image.width == 0 || image.height == 0 || row_bytes > static_cast<std::size_t>(INT_MAX) ||
      image.height > static_cast<std::uint32_t>(INT_MAX) ||
      image.pixels.size() != row_bytes * image.height) {
    return fail("write {}: not a whole {}x{} picture", path_text(path), image.width, image.height);
  }
  if (stbi_write_png(path_utf8(path).c_str(), static_cast<int>(image.width),
                     static_cast<int>(image.height), 4, image.pixels.data(),
                     static_cast<int>(row_bytes)) == 0) {
    return fail("write {}: the file could not be written", path_text(path));
  }
  return {};
}

}  // namespace velka
