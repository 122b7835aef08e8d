#include "ui/runner_window.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>

#include <array>
#include <span>
#include <string>

#include "platform/display_scale.h"
#include "platform/platform_values.h"
#include "platform/window_system.h"
#include "ui/runner_monitor_scale.h"

namespace velka::ui {
namespace {

Error sdl_failure() {
  return fail("could not open the window: {}", SDL_GetError());
}

struct GlVersion {
  int major;
  int minor;
  int profile;  // 0: whatever the driver gives
  const char* glsl_version;
};

constexpr GlVersion core_profile{3, 2, SDL_GL_CONTEXT_PROFILE_CORE, "#version 150"};
constexpr GlVersion legacy_profile{3, 0, 0, "#version 130"};

void request_gl(const GlVersion& version) {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, version.major);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, version.minor);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, version.profile);
}

void set_framebuffer_attributes() {
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // ImGui draws flat, in order: no depth or stencil buffer needed.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
}

std::string video_drivers() {
  const auto& values = platform::platform_values();
  return std::string(SDL_getenv("WAYLAND_DISPLAY") != nullptr ? values.video_drivers_in_wayland
                                                              : values.video_drivers);
}

Uint32 window_flags(const WindowOptions& options) {
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (!options.decorated) flags |= SDL_WINDOW_BORDERLESS;
  return flags;
}

void set_icon(SDL_Window* window, const RgbaImage& icon) {
  if (icon.width == 0 || icon.height == 0 ||
      icon.pixels.size() != std::size_t{icon.width} * icon.height * 4) {
    return;
  }
  // SDL copies the pixels into the window's icon; the surface only borrows them.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<std::uint8_t*>(icon.pixels.data()), static_cast<int>(icon.width),
      static_cast<int>(icon.height), 32, static_cast<int>(icon.width * 4), SDL_PIXELFORMAT_RGBA32);
  if (surface == nullptr) return;
  SDL_SetWindowIcon(window, surface);
  SDL_FreeSurface(surface);
}

// The core profile first; Mesa and most drivers offer it, older ones only 3.0.
std::optional<GlVersion> create_context(SDL_Window* window, SDL_GLContext& context) {
  for (const GlVersion& version : {core_profile, legacy_profile}) {
    request_gl(version);
    context = SDL_GL_CreateContext(window);
    if (context != nullptr) return version;
  }
  return std::nullopt;
}

// The displays SDL knows, as many as `monitors` holds, with the scale the desktop asks of
// each (the one at its centre); how many.
std::size_t read_desktop_monitors(std::span<MonitorScale> monitors) {
  std::size_t count = 0;
  const int displays = SDL_GetNumVideoDisplays();
  for (int display = 0; display < displays && count < monitors.size(); ++display) {
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(display, &bounds) != 0) continue;
    monitors[count++] = {
        {bounds.x, bounds.y, bounds.w, bounds.h},
        platform::display_scale_at(bounds.x + bounds.w / 2, bounds.y + bounds.h / 2)};
  }
  return count;
}

}  // namespace

SdlSession::SdlSession() {
  // A launcher is no game: it must not minimise itself when it loses focus, turn off the
  // desktop compositor while it is full screen, or keep the screen saver away.
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  // Without a display SDL would fall back to its invisible offscreen driver; a window
  // nobody can see must be an error. SDL_VIDEODRIVER, when set, still wins.
  SDL_SetHint(SDL_HINT_VIDEODRIVER, video_drivers().c_str());
  platform::keep_window_system_errors_non_fatal();
  if (SDL_Init(SDL_INIT_VIDEO) != 0) status_ = sdl_failure();
}

SdlSession::~SdlSession() {
  SDL_Quit();
}

GlWindow::~GlWindow() {
  SDL_GL_DeleteContext(context_);
  SDL_DestroyWindow(window_);
}

Result<std::unique_ptr<GlWindow>> open_gl_window(const WindowOptions& options) {
  set_framebuffer_attributes();
  request_gl(core_profile);
  SDL_Window* window =
      SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                       options.width, options.height, window_flags(options));
  if (window == nullptr) return sdl_failure();
  SDL_GLContext context = nullptr;
  const auto version = create_context(window, context);
  if (!version) {
    Error error = sdl_failure();
    SDL_DestroyWindow(window);
    return error;
  }
  set_icon(window, options.icon);
  SDL_GL_MakeCurrent(window, context);
  SDL_GL_SetSwapInterval(1);
  platform::keep_gl_driver_loaded();
  return std::make_unique<GlWindow>(window, context, version->glsl_version);
}

std::optional<SDL_Point> full_screen_size(SDL_Window* window) {
  SDL_Rect bounds;
  if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window), &bounds) != 0) return std::nullopt;
  return SDL_Point{bounds.w, bounds.h};
}

float rescale_to_monitor(SDL_Window* window, float scale) {
  ScaledWindow now{.scale = scale};
  SDL_GetWindowPosition(window, &now.rect.x, &now.rect.y);
  SDL_GetWindowSize(window, &now.rect.width, &now.rect.height);
  const bool full_screen = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
  std::array<MonitorScale, 16> monitors;
  const std::size_t count = read_desktop_monitors(monitors);
  const ScaledWindow next =
      follow_monitor_scale(std::span(monitors).first(count), now, full_screen);
  if (next.rect != now.rect) {
    SDL_SetWindowSize(window, next.rect.width, next.rect.height);
    SDL_SetWindowPosition(window, next.rect.x, next.rect.y);
  }
  return next.scale;
}

ImGuiBackends::ImGuiBackends(const GlWindow& window) {
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  // The window keeps no state between runs.
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  ImGui::StyleColorsDark();
  platform_ready_ = ImGui_ImplSDL2_InitForOpenGL(window.window(), window.context());
  renderer_ready_ = platform_ready_ && ImGui_ImplOpenGL3_Init(window.glsl_version());
  if (!renderer_ready_) status_ = fail("could not open the window: OpenGL 3 is not available");
}

ImGuiBackends::~ImGuiBackends() {
  if (renderer_ready_) ImGui_ImplOpenGL3_Shutdown();
  if (platform_ready_) ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext();
}

}  // namespace velka::ui
