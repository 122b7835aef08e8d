#include "ui/runner.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>

#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "ui/font_atlas.h"
#include "ui/runner_gl.h"
#include "ui/runner_key_hold.h"
#include "ui/runner_schedule.h"
#include "ui/runner_waker.h"
#include "ui/runner_window.h"
#include "ui/runner_zoom.h"
#include "ui/theme.h"
#include "ui/window_shadows.h"
#include "util/thread_start.h"

namespace velka::ui {
namespace {

// The ImGui key that the SDL backend maps this scancode to, if any.
std::optional<ImGuiKey> key_for_scancode(const ImGuiIO& io, SDL_Scancode scancode) {
  for (ImGuiKey key = 0; key < ImGuiKey_COUNT; ++key) {
    if (io.KeyMap[key] == scancode) return key;
  }
  return std::nullopt;
}

// The SDL backend reads the pointer from SDL's global position, which SDL renews only when
// XInput2 reports raw motion; pointers moved without it (XTest, some remote desktops) left
// ImGui at the last click, so hover states stuck and drags stood still. The window's own
// motion events keep SDL's window position current: over the window, and during a drag
// also beyond its edges, since the backend captures the pointer while a button is down.
void use_window_pointer(ImGuiIO& io, SDL_Window* window) {
  if (SDL_GetMouseFocus() != window) return;
  int x = 0;
  int y = 0;
  (void)SDL_GetMouseState(&x, &y);
  io.MousePos = ImVec2(static_cast<float>(x), static_cast<float>(y));
}

// The window as a size it is about to take: the drawable keeps its ratio to the window.
WindowPixels resized(WindowPixels pixels, SDL_Point size) {
  if (pixels.window_width > 0 && pixels.window_height > 0) {
    pixels.drawable_width = pixels.drawable_width * size.x / pixels.window_width;
    pixels.drawable_height = pixels.drawable_height * size.y / pixels.window_height;
  }
  pixels.window_width = size.x;
  pixels.window_height = size.y;
  return pixels;
}

WindowPixels window_pixels(SDL_Window* window) {
  WindowPixels pixels;
  SDL_GetWindowSize(window, &pixels.window_width, &pixels.window_height);
  SDL_GL_GetDrawableSize(window, &pixels.drawable_width, &pixels.drawable_height);
  pixels.minimized = (SDL_GetWindowFlags(window) & SDL_WINDOW_MINIMIZED) != 0;
  return pixels;
}

// Once the glyphs are on the GPU the atlas's own copy of the pixels (up to 16 MB at a
// large zoom) is not needed.
void drop_atlas_pixels() {
  ImGui::GetIO().Fonts->ClearTexData();
}

class Runner final : public UiContext {
 public:
  Runner(SDL_Window* window, std::shared_ptr<WakeChannel> wake_channel, bool full_screen)
      : window_(window),
        wake_channel_(std::move(wake_channel)),
        fonts_(*ImGui::GetIO().Fonts),
        size_when_shown_(full_screen ? full_screen_size(window) : std::nullopt) {
    // The renderer's shaders; the font texture is the runner's own, from the atlas just baked.
    ImGui_ImplOpenGL3_CreateDeviceObjects();
    ImGui_ImplOpenGL3_DestroyFontsTexture();
    upload_font_texture();
  }
  ~Runner() override {
    if (font_baker_.joinable()) font_baker_.join();
    wake_channel_->close();
  }
  Runner(const Runner&) = delete;
  Runner& operator=(const Runner&) = delete;

  void run(App& app) {
    for (;;) {
      finish_font_bake();
      wait_for_frame();
      if (close_wanted_) return;
      follow_display_scale();
      update_fonts();
      run_frame(app);
    }
  }

  void request_repaint() override { schedule_.request_repaint_at(FrameClock::now()); }
  void request_repaint_after(std::chrono::milliseconds delay) override {
    schedule_.request_repaint_at(FrameClock::now() + delay);
  }
  Waker waker() const override { return Waker(wake_channel_); }
  void send(ViewportCommand command) override;
  bool minimized() const override {
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) != 0;
  }
  std::optional<bool> focused() const override { return focused_; }
  float zoom() const override { return zoom_; }
  void set_zoom(float zoom) override;
  void set_fonts(FontDefinitions definitions) override {
    fonts_.set_definitions(std::move(definitions));
  }
  ImFont* font(FontFamily family, float size) override { return fonts_.font(family, size); }
  Texture load_texture(const RgbaImage& premultiplied, TextureFilter filter) override {
    return textures_.load(premultiplied, filter);
  }
  std::span<const KeyEvent> key_events() const override { return key_events_; }
  void set_clipboard_text(std::string_view text) override {
    (void)SDL_SetClipboardText(std::string(text).c_str());
  }
  std::optional<ImVec2> pointer_position() const override {
    const ImVec2 position = ImGui::GetIO().MousePos;
    if (!ImGui::IsMousePosValid(&position)) return std::nullopt;
    return position;
  }
  std::optional<RgbaImage> take_screenshot() override {
    return std::exchange(screenshot_, std::nullopt);
  }

 private:
  void wait_for_frame();
  void handle_pending_events();
  void take_event(const SDL_Event& event);
  void handle_event(const SDL_Event& event);
  void handle_window_event(const SDL_WindowEvent& event);
  void record_key(const SDL_KeyboardEvent& event);
  void follow_display_scale();
  float pixel_zoom() const { return ui::pixel_zoom(zoom_, display_scale_); }
  void upload_font_texture();
  void update_fonts();
  void start_font_bake();
  void finish_font_bake();
  void run_frame(App& app);
  void begin_imgui_frame();
  void render(const App& app);
  void capture_screenshot(int width, int height);
  void show_after_first_frame();
  WindowPixels layout_pixels() const;

  SDL_Window* window_;
  std::shared_ptr<WakeChannel> wake_channel_;
  FontAtlas fonts_;
  FontTexture font_texture_;
  // Bakes the fonts a frame asked for while that frame is drawn and shown.
  std::thread font_baker_;
  bool font_bake_failed_ = false;
  bool font_texture_outdated_ = false;
  std::optional<SDL_Point> size_when_shown_;
  TextureStore textures_;
  FrameSchedule schedule_;
  float zoom_ = 1.0f;
  // What the desktop asks of the window's monitor; 1 until the first frame reads it, as
  // the window was created at its logical size.
  float display_scale_ = 1.0f;
  std::vector<KeyEvent> key_events_;
  KeyReleaseHold key_hold_;
  std::optional<bool> focused_;
  std::optional<RgbaImage> screenshot_;
  bool screenshot_wanted_ = false;
  bool close_wanted_ = false;
  bool hidden_by_app_ = false;
  bool first_frame_swapped_ = false;
};

void Runner::send(ViewportCommand command) {
  switch (command) {
    case ViewportCommand::close:
      close_wanted_ = true;
      break;
    case ViewportCommand::focus:
      SDL_RaiseWindow(window_);
      break;
    case ViewportCommand::hide:
      hidden_by_app_ = true;
      SDL_HideWindow(window_);
      break;
    case ViewportCommand::show:
      hidden_by_app_ = false;
      SDL_ShowWindow(window_);
      break;
    case ViewportCommand::screenshot:
      screenshot_wanted_ = true;
      break;
  }
}

void Runner::set_zoom(float zoom) {
  const float accepted = accepted_zoom(zoom, zoom_);
  if (accepted == zoom_) return;
  zoom_ = accepted;
  request_repaint();
}

// Handles every event that has arrived, then blocks until a frame is due: at the earliest
// repaint requested, or on any event, and never sooner than the frame-rate cap allows. The
// cap only ever delays a frame: when frames take longer than its interval (a software
// renderer, one busy core) a frame is due at once on every pass, and the events are still
// read first, so the close button, the window manager's close request and SIGTERM always
// reach the window. Returns at once when the window is to close.
void Runner::wait_for_frame() {
  handle_pending_events();
  for (;;) {
    if (close_wanted_) return;
    const auto due = next_frame_due(schedule_);
    const auto now = FrameClock::now();
    if (due && *due <= now) return;
    SDL_Event event;
    const int got =
        due ? SDL_WaitEventTimeout(&event, wait_timeout_ms(now, *due)) : SDL_WaitEvent(&event);
    if (got == 0) continue;
    take_event(event);
    handle_pending_events();
  }
}

void Runner::handle_pending_events() {
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) take_event(event);
}

void Runner::take_event(const SDL_Event& event) {
  if (key_hold_.holds(event)) {
    schedule_.input_pending = true;
    return;
  }
  handle_event(event);
}

void Runner::handle_event(const SDL_Event& event) {
  schedule_.input_pending = true;
  ImGui_ImplSDL2_ProcessEvent(&event);
  if (event.type == SDL_QUIT) close_wanted_ = true;
  if (event.type == SDL_WINDOWEVENT) handle_window_event(event.window);
  if (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) record_key(event.key);
  if (event.type == wake_channel_->event_type) {
    if (const auto command = wake_command(event.user.code)) send(*command);
  }
}

void Runner::handle_window_event(const SDL_WindowEvent& event) {
  if (event.event == SDL_WINDOWEVENT_FOCUS_GAINED) focused_ = true;
  if (event.event == SDL_WINDOWEVENT_FOCUS_LOST) focused_ = false;
  if (event.event == SDL_WINDOWEVENT_CLOSE) close_wanted_ = true;
}

void Runner::record_key(const SDL_KeyboardEvent& event) {
  const auto key = key_for_scancode(ImGui::GetIO(), event.keysym.scancode);
  if (!key) return;
  key_events_.push_back({*key, event.type == SDL_KEYDOWN, event.repeat != 0});
}

// Read before every frame, so a window moved to a monitor of another scale, or on a monitor
// whose scale the user changed, draws at the new scale from its next frame on, its fonts
// rebaked for it. A minimised window's position names no monitor.
void Runner::follow_display_scale() {
  if (minimized()) return;
  display_scale_ = rescale_to_monitor(window_, display_scale_);
}

void Runner::upload_font_texture() {
  font_texture_.upload(*ImGui::GetIO().Fonts);
  drop_atlas_pixels();
}

// Fonts are mostly baked while the previous frame is presented; what changed since (new
// definitions or a zoom from an event) is baked here.
void Runner::update_fonts() {
  if (fonts_.outdated(pixel_zoom())) {
    fonts_.rebuild(pixel_zoom());
    font_texture_outdated_ = true;
  }
  if (!font_texture_outdated_) return;
  upload_font_texture();
  font_texture_outdated_ = false;
}

// A frame's draw data holds no fonts, only the atlas texture's name, so once ImGui has
// rendered it the atlas is free until the next frame begins: the fonts the frame asked for
// are baked on another thread meanwhile, beside the drawing, the swap and the first showing
// of the window. Until it is joined, this thread makes no ImGui call that reaches the atlas
// or allocates (events are handled only after the join). Without a thread the next frame
// bakes them itself.
void Runner::start_font_bake() {
  if (!fonts_.outdated(pixel_zoom())) return;
  const Status started = start_thread([this] {
    font_baker_ = std::thread([this, zoom = pixel_zoom()] {
      try {
        fonts_.rebuild(zoom);
      } catch (...) {
        font_bake_failed_ = true;
      }
    });
  });
  if (!started) return;
  font_texture_outdated_ = true;
}

// A bake that failed there (out of memory) is done again here, as if there had been no
// thread: the UI thread meets the failure itself.
void Runner::finish_font_bake() {
  if (!font_baker_.joinable()) return;
  font_baker_.join();
  if (!std::exchange(font_bake_failed_, false)) return;
  fonts_.rebuild(pixel_zoom());
}

void Runner::run_frame(App& app) {
  const bool after_input = schedule_.input_pending;
  schedule_.frame_started(FrameClock::now());
  begin_imgui_frame();
  app.update(*this);
  draw_window_shadows();
  ImGui::Render();
  key_events_.clear();
  for (const SDL_Event& event : key_hold_.take_held()) take_event(event);
  // A font asked for in this frame, new definitions or a new zoom: the next frame uses them.
  if (fonts_.outdated(pixel_zoom())) request_repaint();
  start_font_bake();
  render(app);
  // ImGui sees a click's press and release only in separate frames, and hover states
  // settle a frame after the input that changed them.
  if (after_input) request_repaint();
}

// ImGui lays out in logical units: the window's size and the pointer divided by the pixel
// zoom, the framebuffer scale multiplied by it.
void Runner::begin_imgui_frame() {
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGuiIO& io = ImGui::GetIO();
  const LogicalDisplay display = logical_display(layout_pixels(), pixel_zoom());
  io.DisplaySize = display.size;
  io.DisplayFramebufferScale = display.framebuffer_scale;
  use_window_pointer(io, window_);
  io.MousePos = logical_mouse(io.MousePos, pixel_zoom());
  // Text without a font of its own, the stock widgets' included, is body text; the pointer
  // is renewed each frame because fonts are rebaked between frames.
  io.FontDefault = fonts_.font(body_text_style.family, body_text_style.size);
  ImGui::NewFrame();
}

// The first frame is drawn while the window is hidden and still has its windowed size; a
// full-screen window lays it out at the size it is shown at, so the frame asks for the fonts
// that the shown frames use, and they are baked before the first of those.
WindowPixels Runner::layout_pixels() const {
  const WindowPixels pixels = window_pixels(window_);
  if (first_frame_swapped_ || !size_when_shown_) return pixels;
  return resized(pixels, *size_when_shown_);
}

void Runner::render(const App& app) {
  int width = 0;
  int height = 0;
  SDL_GL_GetDrawableSize(window_, &width, &height);
  clear_framebuffer(width, height, app.clear_color());
  // The frame before the window is first shown goes to a window that no screen shows yet:
  // it is laid out, so it asks for its fonts, and it is not rasterised, but the driver
  // prepares its states meanwhile, beside the font bake, for the first frame shown.
  if (first_frame_swapped_) {
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
  } else {
    prepare_to_draw(ImGui::GetDrawData());
  }
  if (screenshot_wanted_) capture_screenshot(width, height);
  SDL_GL_SwapWindow(window_);
  show_after_first_frame();
}

void Runner::capture_screenshot(int width, int height) {
  screenshot_ = read_back_buffer(width, height);
  screenshot_wanted_ = false;
  // The application takes it in its next frame.
  request_repaint();
}

// The window opens hidden, so the screen never shows it before its first picture.
void Runner::show_after_first_frame() {
  if (first_frame_swapped_) return;
  first_frame_swapped_ = true;
  if (!hidden_by_app_) SDL_ShowWindow(window_);
}

void run_app(Runner& runner, const AppCreator& create_app) {
  const std::unique_ptr<App> app = create_app(runner);
  if (!app) return;
  runner.run(*app);
  app->on_exit();
}

}  // namespace

Status run_window(const WindowOptions& options, const AppCreator& create_app) {
  const SdlSession sdl;
  if (!sdl.status()) return sdl.status();
  const auto window = open_gl_window(options);
  if (!window) return Error{window.error()};
  const ImGuiBackends imgui(**window);
  if (!imgui.status()) return imgui.status();
  const Uint32 wake_event_type = SDL_RegisterEvents(1);
  if (wake_event_type == static_cast<Uint32>(-1)) {
    return fail("could not open the window: no SDL event type is left");
  }
  Runner runner((*window)->window(), std::make_shared<WakeChannel>(wake_event_type),
                options.fullscreen);
  run_app(runner, create_app);
  return {};
}

}  // namespace velka::ui
