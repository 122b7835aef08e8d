#pragma once

#include <imgui.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "ui/font_definitions.h"
#include "util/png.h"
#include "util/result.h"

namespace velka::ui {

struct WindowOptions {
  std::string title;
  int width = 0;  // inner size in logical units, made larger on a monitor scaled up
  int height = 0;
  bool fullscreen = false;  // full-screen desktop, no mode change
  bool decorated = true;    // title bar and frame
  RgbaImage icon;
};

// Commands to the window, sent from the UI thread or (through a Waker) from any thread.
enum class ViewportCommand { close, focus, hide, show, screenshot };

enum class TextureFilter { linear, nearest };

// One key press or release seen since the previous frame; quick presses are never lost.
// Only the keys ImGui 1.86 names in ImGuiKey_ (Tab, arrows, Enter, Escape, Space, ...).
struct KeyEvent {
  ImGuiKey key;
  bool pressed;
  bool repeat;
};

// A GPU texture owned by the runner; valid until the window closes.
struct Texture {
  ImTextureID id = nullptr;
  int width = 0;
  int height = 0;
};

struct WakeChannel;

// Wakes the window loop from another thread, optionally with a command for the window.
// Safe from any thread at any time; once the window has closed it does nothing.
class Waker {
 public:
  Waker() = default;
  explicit Waker(std::shared_ptr<WakeChannel> channel) : channel_(std::move(channel)) {}
  void request_repaint() const;
  void send(ViewportCommand command) const;

 private:
  void push(std::int32_t code) const;

  std::shared_ptr<WakeChannel> channel_;
};

// What the application sees of the window each frame. Only the UI thread uses it.
class UiContext {
 public:
  virtual ~UiContext() = default;

  // Repaints: the earliest request made during a frame decides when the next frame runs;
  // without a request the loop waits for input. Any input runs a frame, and one more after
  // it; frames never come faster than about 60 a second.
  virtual void request_repaint() = 0;
  virtual void request_repaint_after(std::chrono::milliseconds delay) = 0;
  virtual Waker waker() const = 0;

  virtual void send(ViewportCommand command) = 0;
  virtual bool minimized() const = 0;
  virtual std::optional<bool> focused() const = 0;  // none while the window system has not said

  // The application's zoom, kept within 0.25 to 4. A logical unit is zoom x the scale the
  // desktop asks of the window's monitor in window pixels (its DPI / 96 on Windows, 1 on
  // Linux; the product kept within the same limits): ImGui lays out in logical units and text
  // is rasterised at size x that product so it stays sharp.
  virtual float zoom() const = 0;
  virtual void set_zoom(float zoom) = 0;

  // Fonts: the definitions take effect from the next frame; equal definitions cost nothing.
  // Until the first definitions arrive, and for a family they leave without faces while no
  // other family is baked, the toolkit's built-in face stands in (it is also ImGui's default
  // font).
  virtual void set_fonts(FontDefinitions definitions) = 0;
  // The family at a size in logical points (quantised to quarter points, kept within 4 to
  // 128). A size not baked yet is baked before the next frame, and until then the nearest
  // baked size of the family stands in, or of another family but the title's when the family
  // has none yet. The pointer is valid for the current frame only: fonts are rebaked between
  // frames.
  virtual ImFont* font(FontFamily family, float size) = 0;

  // An empty texture (null id) when the image is empty, its pixel count does not match
  // its size, or it exceeds what the graphics driver can hold.
  virtual Texture load_texture(const RgbaImage& premultiplied, TextureFilter filter) = 0;

  virtual std::span<const KeyEvent> key_events() const = 0;
  // Puts the text on the system clipboard; a refusal of the window system is ignored.
  virtual void set_clipboard_text(std::string_view text) = 0;
  // The pointer in logical units as ImGui sees it this frame; none while the window does
  // not know where it is.
  virtual std::optional<ImVec2> pointer_position() const = 0;
  // The window's pixels after a screenshot command, delivered once, a frame or two later:
  // the frame that sent the command, as the opaque window shows it (alpha 255).
  virtual std::optional<RgbaImage> take_screenshot() = 0;
};

class App {
 public:
  virtual ~App() = default;
  virtual void update(UiContext& ctx) = 0;
  virtual void on_exit() {}
  // The colour the window is cleared with before the frame draws (RGBA, 0 to 1).
  virtual std::array<float, 4> clear_color() const { return {0.f, 0.f, 0.f, 1.f}; }
};

using AppCreator = std::function<std::unique_ptr<App>(UiContext& ctx)>;

// ImGui's own vertices (shapes, text, colours) blend as straight alpha, as ImGui expects.
// Textures hold premultiplied pixels, so they are drawn through this, which switches the
// blending to premultiplied alpha for the image alone; the tint is premultiplied too
// (fade with (a, a, a, a)). An empty texture draws nothing.
void draw_texture(ImDrawList& list, const Texture& texture, ImVec2 min, ImVec2 max,
                  ImVec2 uv_min = ImVec2(0, 0), ImVec2 uv_max = ImVec2(1, 1),
                  ImU32 premultiplied_tint = IM_COL32_WHITE);

// A texture whose every pixel has alpha 255 hides what lies beneath it, so it is drawn
// without blending: the pixels are those draw_texture gives, and a software renderer
// drops what the texture covers instead of blending over it.
void draw_opaque_texture(ImDrawList& list, const Texture& texture, ImVec2 min, ImVec2 max,
                         ImVec2 uv_min, ImVec2 uv_max);

// Colours that the screens are designed with as premultiplied bytes are drawn while one of
// these lives: what is added to the list meanwhile blends as premultiplied alpha, so such a
// colour is given as IM_COL32 of its own four bytes, also one brighter than its alpha, which
// has no straight form. ImGui fades anti-aliased edges in straight alpha, so they are off
// meanwhile.
class PremultipliedDrawing {
 public:
  explicit PremultipliedDrawing(ImDrawList& list);
  ~PremultipliedDrawing();
  PremultipliedDrawing(const PremultipliedDrawing&) = delete;
  PremultipliedDrawing& operator=(const PremultipliedDrawing&) = delete;

 private:
  ImDrawList& list_;
  ImDrawListFlags flags_;
};

// Opens the window, creates the application and runs frames on the calling thread until
// the window closes (a close command, or the window system's close request or SIGTERM),
// then calls the application's on_exit. An error when no window could be created.
Status run_window(const WindowOptions& options, const AppCreator& create_app);

}  // namespace velka::ui
