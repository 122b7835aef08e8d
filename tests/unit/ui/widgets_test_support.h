#pragma once

#include <imgui.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "harness/environment_variables.h"
#include "ui/runner.h"

namespace velka::ui::test {

// A window context without a window: it records what the code under test asks of it and
// answers every font request with ImGui's built-in face.
class FakeUiContext : public UiContext {
 public:
  struct FontRequest {
    FontFamily family;
    float size;
  };

  std::vector<FontDefinitions> fonts_set;
  std::vector<FontRequest> fonts_requested;
  std::vector<std::chrono::milliseconds> repaints_after;
  std::vector<std::string> clipboard;  // every text put on the clipboard, in order
  std::vector<KeyEvent> keys;          // the key events every frame reports

  void request_repaint() override {}
  void request_repaint_after(std::chrono::milliseconds delay) override {
    repaints_after.push_back(delay);
  }
  Waker waker() const override { return {}; }
  void send(ViewportCommand) override {}
  bool minimized() const override { return false; }
  std::optional<bool> focused() const override { return true; }
  float zoom() const override { return 1.f; }
  void set_zoom(float) override {}
  void set_fonts(FontDefinitions definitions) override {
    fonts_set.push_back(std::move(definitions));
  }
  ImFont* font(FontFamily family, float size) override {
    fonts_requested.push_back({family, size});
    return ImGui::GetIO().Fonts->Fonts[0];
  }
  Texture load_texture(const RgbaImage&, TextureFilter) override { return {}; }
  std::span<const KeyEvent> key_events() const override { return keys; }
  void set_clipboard_text(std::string_view text) override { clipboard.emplace_back(text); }
  std::optional<ImVec2> pointer_position() const override { return std::nullopt; }
  std::optional<RgbaImage> take_screenshot() override { return std::nullopt; }
};

// A pointer position and the state of the primary button for one frame.
struct Pointer {
  ImVec2 position{-FLT_MAX, -FLT_MAX};
  bool pressed = false;
};

// An ImGui context of its own with a built font atlas and no window: each frame draws into
// one window covering an 800 x 600 display, with the pointer set by hand.
class HeadlessImGui {
 public:
  HeadlessImGui() : context_(ImGui::CreateContext()) {
    // Clicks go to the disk driver writing into nothing, so no test needs a sound card.
    velka::test::set_environment_variable("SDL_AUDIODRIVER", "disk");
    velka::test::set_environment_variable("SDL_DISKAUDIOFILE", velka::test::null_device());
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.DisplaySize = ImVec2(800.f, 600.f);
    io.DeltaTime = 1.f / 60.f;
    io.Fonts->AddFontDefault();
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    io.Fonts->GetTexDataAsAlpha8(&pixels, &width, &height);
  }
  ~HeadlessImGui() { ImGui::DestroyContext(context_); }
  HeadlessImGui(const HeadlessImGui&) = delete;
  HeadlessImGui& operator=(const HeadlessImGui&) = delete;

  void frame(Pointer pointer, const std::function<void()>& body) {
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = pointer.position;
    io.MouseDown[0] = pointer.pressed;
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(0.f, 0.f));
    ImGui::SetNextWindowSize(io.DisplaySize);
    ImGui::Begin("widgets", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove);
    body();
    ImGui::End();
    ImGui::Render();
  }

  // Hover, press and release at one place; the body's results in the three frames.
  template <typename Body>
  auto click(ImVec2 at, Body body) -> std::vector<decltype(body())> {
    std::vector<decltype(body())> results;
    for (const bool pressed : {false, true, false}) {
      frame({at, pressed}, [&] { results.push_back(body()); });
    }
    return results;
  }

 private:
  ImGuiContext* context_;
};

// The rectangle of the last item drawn, for aiming the pointer.
struct ItemRect {
  ImVec2 min;
  ImVec2 max;

  static ItemRect last() { return {ImGui::GetItemRectMin(), ImGui::GetItemRectMax()}; }
  float width() const { return max.x - min.x; }
  float height() const { return max.y - min.y; }
  ImVec2 centre() const { return ImVec2((min.x + max.x) / 2.f, (min.y + max.y) / 2.f); }
};

}  // namespace velka::ui::test
