// A fair floor for the launcher's first picture: the launcher's own window set-up (its window
// runner: SDL2, OpenGL 3 and Dear ImGui, a full-screen undecorated window shown after its
// first frame) drawing a picture of the launcher's kind from its first frame: a full-window
// 1920x1080 texture under a few hundred text quads in the toolkit's built-in face. Unlike
// the launcher it reads no settings, fonts or files and starts no threads of its own.
#include <imgui.h>

#include <cstdint>
#include <memory>

#include "ui/runner.h"

namespace {

using namespace velka::ui;

constexpr std::uint32_t picture_width = 1920;
constexpr std::uint32_t picture_height = 1080;
constexpr int text_rows = 12;
constexpr const char* text_row = "The quick brown fox jumps over the lazy dog 0123456789";

// An opaque gradient, so the texture is neither empty nor one colour.
velka::RgbaImage gradient_picture() {
  velka::RgbaImage image{picture_width, picture_height, {}};
  image.pixels.resize(std::size_t{picture_width} * picture_height * 4);
  std::uint8_t* pixel = image.pixels.data();
  for (std::uint32_t y = 0; y < picture_height; ++y) {
    for (std::uint32_t x = 0; x < picture_width; ++x, pixel += 4) {
      pixel[0] = static_cast<std::uint8_t>(x * 255 / picture_width);
      pixel[1] = static_cast<std::uint8_t>(y * 255 / picture_height);
      pixel[2] = 96;
      pixel[3] = 255;
    }
  }
  return image;
}

class PictureApp : public App {
 public:
  explicit PictureApp(UiContext& ctx)
      : picture_(ctx.load_texture(gradient_picture(), TextureFilter::linear)) {}

  void update(UiContext& ctx) override {
    ImDrawList& list = *ImGui::GetBackgroundDrawList();
    draw_opaque_texture(list, picture_, ImVec2(0, 0), ImGui::GetIO().DisplaySize, ImVec2(0, 0),
                        ImVec2(1, 1));
    for (int row = 0; row < text_rows; ++row) {
      list.AddText(ImVec2(40, 40 + 18.0f * static_cast<float>(row)), IM_COL32_WHITE, text_row);
    }
    ctx.request_repaint();
  }

 private:
  Texture picture_;
};

}  // namespace

int main(int /*argc*/, char** /*argv*/) {
  const WindowOptions options{.title = "picture",
                              .width = 1280,
                              .height = 720,
                              .fullscreen = true,
                              .decorated = false,
                              .icon = {}};
  const velka::Status shown =
      run_window(options, [](UiContext& ctx) { return std::make_unique<PictureApp>(ctx); });
  return shown ? 0 : 1;
}
