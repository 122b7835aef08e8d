#pragma once

#include <SDL_rect.h>

#include <memory>
#include <optional>

#include "ui/runner.h"
#include "util/result.h"

struct SDL_Window;

namespace velka::ui {

// SDL's video and event subsystems, from construction to SDL_Quit.
class SdlSession {
 public:
  SdlSession();
  ~SdlSession();
  SdlSession(const SdlSession&) = delete;
  SdlSession& operator=(const SdlSession&) = delete;

  // None when SDL started, else SDL's reason.
  const Status& status() const { return status_; }

 private:
  Status status_;
};

// The window with its OpenGL context made current.
class GlWindow {
 public:
  GlWindow(SDL_Window* window, void* context, const char* glsl_version)
      : window_(window), context_(context), glsl_version_(glsl_version) {}
  ~GlWindow();
  GlWindow(const GlWindow&) = delete;
  GlWindow& operator=(const GlWindow&) = delete;

  SDL_Window* window() const { return window_; }
  void* context() const { return context_; }
  // The shading language line ImGui's renderer compiles its shaders with.
  const char* glsl_version() const { return glsl_version_; }

 private:
  SDL_Window* window_;
  void* context_;
  const char* glsl_version_;
};

// A hidden window (shown once its first frame is drawn) with an OpenGL 3.2 core context,
// or 3.0 where the core profile is not offered; vsync when the driver has it.
Result<std::unique_ptr<GlWindow>> open_gl_window(const WindowOptions& options);

// The size in window pixels that a full-screen window takes once it is shown: its display's.
std::optional<SDL_Point> full_screen_size(SDL_Window* window);

// The window drawn at `scale` once it follows the scale of the monitor under its centre
// (1.5 at 144 DPI), moved and resized as follow_monitor_scale decides; the new scale.
float rescale_to_monitor(SDL_Window* window, float scale);

// ImGui's context and its SDL2 and OpenGL3 backends for one window. The renderer makes
// its shaders and font texture on first use, once the fonts are baked.
class ImGuiBackends {
 public:
  explicit ImGuiBackends(const GlWindow& window);
  ~ImGuiBackends();
  ImGuiBackends(const ImGuiBackends&) = delete;
  ImGuiBackends& operator=(const ImGuiBackends&) = delete;

  const Status& status() const { return status_; }

 private:
  Status status_;
  bool platform_ready_ = false;
  bool renderer_ready_ = false;
};

}  // namespace velka::ui
