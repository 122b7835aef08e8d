#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "ui/runner.h"
#include "util/png.h"

namespace velka::ui {

// The application's textures; all deleted with the store, while the context is current.
class TextureStore {
 public:
  TextureStore() = default;
  ~TextureStore();
  TextureStore(const TextureStore&) = delete;
  TextureStore& operator=(const TextureStore&) = delete;

  Texture load(const RgbaImage& premultiplied, TextureFilter filter);

 private:
  std::vector<unsigned int> names_;
};

// The font atlas on the GPU. The atlas holds one coverage byte per pixel; where the driver
// can swizzle, the texture keeps just that byte and reads as white at that coverage, which
// is what ImGui's own RGBA texture holds, at a quarter of its memory and upload.
class FontTexture {
 public:
  FontTexture() = default;
  ~FontTexture();
  FontTexture(const FontTexture&) = delete;
  FontTexture& operator=(const FontTexture&) = delete;

  // Replaces the texture with the atlas's current pixels and gives the atlas its name.
  void upload(ImFontAtlas& atlas);

 private:
  unsigned int name_ = 0;
};

void clear_framebuffer(int width, int height, const std::array<float, 4>& color);

// Goes through drawing the frame with rasterisation off: nothing reaches the framebuffer,
// but the driver prepares what the frame's states need (a software renderer compiles a
// program for each on first use), so a later frame in the same states draws at once.
void prepare_to_draw(ImDrawData* draw_data);

// The back buffer as the window shows it: rows top first, opaque.
RgbaImage read_back_buffer(int width, int height);

// OpenGL's rows run bottom first, and the framebuffer's alpha is not what the screen
// shows: the window is opaque.
RgbaImage window_picture(std::vector<std::uint8_t> bottom_up_rgba, int width, int height);

}  // namespace velka::ui
