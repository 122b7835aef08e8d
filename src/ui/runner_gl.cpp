#include "ui/runner_gl.h"

#include <backends/imgui_impl_opengl3.h>

#include <GL/gl.h>
// Windows' gl.h stops at OpenGL 1.1; the later names (GL_CLAMP_TO_EDGE) are here.
#include <GL/glext.h>

#include <algorithm>
#include <cstdint>

namespace velka::ui {
namespace {

bool fits_a_texture(const RgbaImage& image) {
  GLint max_size = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max_size);
  const auto limit = static_cast<std::uint32_t>(max_size);
  return image.width > 0 && image.height > 0 && image.width <= limit && image.height <= limit &&
         image.pixels.size() == std::size_t{image.width} * image.height * 4;
}

GLint gl_filter(TextureFilter filter) {
  return filter == TextureFilter::nearest ? GL_NEAREST : GL_LINEAR;
}

ImTextureID texture_id(GLuint name) {
  return reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(name));
}

// Texture swizzles are core from OpenGL 3.3.
bool swizzle_available() {
  GLint major = 0;
  GLint minor = 0;
  glGetIntegerv(GL_MAJOR_VERSION, &major);
  glGetIntegerv(GL_MINOR_VERSION, &minor);
  return major > 3 || (major == 3 && minor >= 3);
}

void upload_coverage(ImFontAtlas& atlas) {
  unsigned char* pixels = nullptr;
  int width = 0;
  int height = 0;
  atlas.GetTexDataAsAlpha8(&pixels, &width, &height);
  static constexpr GLint white_at_coverage[] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
  glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, white_at_coverage);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
}

void upload_rgba(ImFontAtlas& atlas) {
  unsigned char* pixels = nullptr;
  int width = 0;
  int height = 0;
  atlas.GetTexDataAsRGBA32(&pixels, &width, &height);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
}

void use_premultiplied_blending(const ImDrawList* /*list*/, const ImDrawCmd* /*command*/) {
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

void replace_what_lies_beneath(const ImDrawList* /*list*/, const ImDrawCmd* /*command*/) {
  glDisable(GL_BLEND);
}

// The image between two state changes; ImGui's own state comes back after it.
void draw_image_with(ImDrawList& list, ImDrawCallback set_blending, const Texture& texture,
                     ImVec2 min, ImVec2 max, ImVec2 uv_min, ImVec2 uv_max, ImU32 tint) {
  if (texture.id == nullptr) return;
  list.AddCallback(set_blending, nullptr);
  list.AddImage(texture.id, min, max, uv_min, uv_max, tint);
  list.AddCallback(ImDrawCallback_ResetRenderState, nullptr);
}

}  // namespace

TextureStore::~TextureStore() {
  if (!names_.empty()) glDeleteTextures(static_cast<GLsizei>(names_.size()), names_.data());
}

Texture TextureStore::load(const RgbaImage& premultiplied, TextureFilter filter) {
  if (!fits_a_texture(premultiplied)) return {};
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, gl_filter(filter));
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, gl_filter(filter));
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, static_cast<GLsizei>(premultiplied.width),
               static_cast<GLsizei>(premultiplied.height), 0, GL_RGBA, GL_UNSIGNED_BYTE,
               premultiplied.pixels.data());
  names_.push_back(name);
  return {texture_id(name), static_cast<int>(premultiplied.width),
          static_cast<int>(premultiplied.height)};
}

FontTexture::~FontTexture() {
  if (name_ != 0) glDeleteTextures(1, &name_);
}

// A new texture each time: the frame still being rasterised keeps the one it draws from.
void FontTexture::upload(ImFontAtlas& atlas) {
  if (name_ != 0) glDeleteTextures(1, &name_);
  glGenTextures(1, &name_);
  glBindTexture(GL_TEXTURE_2D, name_);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  if (swizzle_available()) {
    upload_coverage(atlas);
  } else {
    upload_rgba(atlas);
  }
  atlas.SetTexID(texture_id(name_));
}

void clear_framebuffer(int width, int height, const std::array<float, 4>& color) {
  glViewport(0, 0, width, height);
  glClearColor(color[0], color[1], color[2], color[3]);
  glClear(GL_COLOR_BUFFER_BIT);
}

void prepare_to_draw(ImDrawData* draw_data) {
  glEnable(GL_RASTERIZER_DISCARD);
  ImGui_ImplOpenGL3_RenderDrawData(draw_data);
  glDisable(GL_RASTERIZER_DISCARD);
}

RgbaImage read_back_buffer(int width, int height) {
  std::vector<std::uint8_t> pixels(std::size_t(std::max(width, 0)) * std::max(height, 0) * 4);
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  return window_picture(std::move(pixels), width, height);
}

RgbaImage window_picture(std::vector<std::uint8_t> bottom_up_rgba, int width, int height) {
  const std::size_t row_bytes = std::size_t(std::max(width, 0)) * 4;
  const std::size_t rows = std::size_t(std::max(height, 0));
  auto& pixels = bottom_up_rgba;
  for (std::size_t top = 0; top < rows / 2; ++top) {
    const auto top_row = pixels.begin() + top * row_bytes;
    std::swap_ranges(top_row, top_row + row_bytes, pixels.begin() + (rows - 1 - top) * row_bytes);
  }
  for (std::size_t alpha = 3; alpha < pixels.size(); alpha += 4) pixels[alpha] = 255;
  return {static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height),
          std::move(pixels)};
}

PremultipliedDrawing::PremultipliedDrawing(ImDrawList& list) : list_(list), flags_(list.Flags) {
  list_.AddCallback(use_premultiplied_blending, nullptr);
  list_.Flags &= ~(ImDrawListFlags_AntiAliasedLines | ImDrawListFlags_AntiAliasedLinesUseTex |
                   ImDrawListFlags_AntiAliasedFill);
}

PremultipliedDrawing::~PremultipliedDrawing() {
  list_.Flags = flags_;
  list_.AddCallback(ImDrawCallback_ResetRenderState, nullptr);
}

void draw_texture(ImDrawList& list, const Texture& texture, ImVec2 min, ImVec2 max,
                  ImVec2 uv_min, ImVec2 uv_max, ImU32 premultiplied_tint) {
  draw_image_with(list, use_premultiplied_blending, texture, min, max, uv_min, uv_max,
                  premultiplied_tint);
}

void draw_opaque_texture(ImDrawList& list, const Texture& texture, ImVec2 min, ImVec2 max,
                         ImVec2 uv_min, ImVec2 uv_max) {
  draw_image_with(list, replace_what_lies_beneath, texture, min, max, uv_min, uv_max,
                  IM_COL32_WHITE);
}

}  // namespace velka::ui
