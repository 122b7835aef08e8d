// The per-frame update of the main window, in its fixed order.

#include <algorithm>
#include <string>
#include <system_error>

#include "app/backdrop.h"
#include "app/full_window_panel.h"
#include "app/launcher_app.h"
#include "app/frame_rules.h"
#include "platform/file_replace.h"
#include "util/process_clock.h"

namespace velka {
namespace {

using Clock = std::chrono::steady_clock;

// Seconds since the previous frame, never negative and at most 0.1 so that animations do
// not jump after a pause.
float advance_frame_clock(LauncherApp& app, Clock::time_point now) {
  const float dt = now < app.last_frame_at
                       ? 0.0f
                       : std::chrono::duration<float>(now - app.last_frame_at).count();
  app.last_frame_at = now;
  return std::min(dt, 0.1f);
}

// On the second frame, when the window has really been on screen once, records how long
// the launcher took to show itself.
void write_start_time_once(LauncherApp& app, Clock::time_point now) {
  ++app.frame_count;
  const auto started = process_start_instant();
  if (app.frame_count != 2 || !started) return;
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(now - *started);
  std::error_code ignored;
  std::filesystem::create_directories(app.layout.logs_dir(), ignored);
  (void)platform::replace_file_contents(app.layout.logs_dir() / "launcher-start.txt",
                                        std::to_string(elapsed.count()) + "\n");
}

void receive_background_picture(LauncherApp& app, ui::UiContext& ctx) {
  if (!app.picture_rx) return;
  if (auto picture = app.picture_rx->try_receive()) {
    app.background = ctx.load_texture(*picture, ui::TextureFilter::linear);
    app.picture_rx.reset();
  } else if (app.picture_rx->sender_gone()) {
    app.picture_rx.reset();
  }
}

void close_when_due(const LauncherApp& app, ui::UiContext& ctx, Clock::time_point now) {
  if (app.close_due && now >= *app.close_due) ctx.send(ui::ViewportCommand::close);
}

void apply_zoom(LauncherApp& app, ui::UiContext& ctx) {
  if (!zoom_changed(app.zoom_applied, app.config.ui_scale)) return;
  app.zoom_applied = app.config.ui_scale;
  ctx.set_zoom(app.config.ui_scale);
}

void request_next_frame(const LauncherApp& app, ui::UiContext& ctx) {
  const auto delay = repaint_delay(ctx.minimized(), app.handed_off, ctx.focused());
  if (delay.count() == 0) {
    ctx.request_repaint();
  } else {
    ctx.request_repaint_after(delay);
  }
}

// Until the home screen exists the central panel shows the backdrop and the status line.
void draw_central_panel(LauncherApp& app, ui::UiContext& ctx, Clock::time_point now) {
  begin_full_window_panel("##central", ImVec2(0, 0));
  const ImGuiViewport* viewport = ImGui::GetMainViewport();
  const ImVec2 top_left = viewport->Pos;
  const ImVec2 bottom_right(viewport->Pos.x + viewport->Size.x, viewport->Pos.y + viewport->Size.y);
  if (app.background) draw_background_picture(*app.background, top_left, bottom_right);
  if (app.status) draw_status_beside_launch(ctx, *app.status, now, top_left, bottom_right);
  end_full_window_panel();
}

}  // namespace

LauncherApp::LauncherApp(DataLayout data_layout) : layout(std::move(data_layout)) {
  started_at = Clock::now();
  last_frame_at = started_at;
}

std::array<float, 4> LauncherApp::clear_color() const {
  return {9 / 255.0f, 9 / 255.0f, 9 / 255.0f, 180 / 255.0f};
}

void LauncherApp::update(ui::UiContext& ctx) {
  const auto now = Clock::now();
  advance_frame_clock(*this, now);
  write_start_time_once(*this, now);
  receive_background_picture(*this, ctx);
  close_when_due(*this, ctx, now);
  apply_zoom(*this, ctx);
  request_next_frame(*this, ctx);
  draw_central_panel(*this, ctx, now);
}

}  // namespace velka
