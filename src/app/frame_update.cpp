// The per-frame update of the main window, in its fixed order, and its end.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>

#include "app/frame_rules.h"
#include "app/launcher_app.h"
#include "app/screens.h"
#include "install/install_check.h"
#include "platform/file_replace.h"
#include "platform/system_memory.h"
#include "util/process_clock.h"

namespace velka {
namespace {

using SteadyTime = std::chrono::steady_clock::time_point;

// How long the closing window waits for its background jobs to honour their cancellation;
// network transfers abort within a small part of it.
constexpr std::chrono::milliseconds exit_wait_for_jobs{500};

// Seconds since the previous frame, never negative and at most 0.1 so that animations do
// not jump after a pause.
float advance_frame_clock(FrameState& frame, SteadyTime now) {
  const float dt = now < frame.last_frame_at
                       ? 0.0f
                       : std::chrono::duration<float>(now - frame.last_frame_at).count();
  frame.last_frame_at = now;
  return std::min(dt, 0.1f);
}

// The screenshot walk runs the animations on its own frames, 60 a second, whatever the
// machine's speed: each picture then shows the same moment of the particles, the gear and
// the spinner in every run and in both builds, so that their pictures can be compared.
constexpr float walk_frame_seconds = 1.0f / 60;

void advance_animation_clock(LauncherApp& app, SteadyTime now) {
  FrameState& frame = app.frame;
  frame.dt = advance_frame_clock(frame, now);
  frame.animation_time = std::chrono::duration<float>(now - frame.started_at).count();
  if (app.env.screenshot_folder()) {
    frame.dt = walk_frame_seconds;
    frame.animation_time =
        static_cast<float>(app.screenshot_script.script_step) * walk_frame_seconds;
  }
}

void write_start_time(const DataLayout& layout, std::chrono::milliseconds time_to_show) {
  std::error_code ignored;
  std::filesystem::create_directories(layout.logs_dir(), ignored);
  (void)platform::replace_file_contents(layout.logs_dir() / "launcher-start.txt",
                                        std::to_string(time_to_show.count()) + "\n");
}

// On the second frame, when the window has really been on screen once, measures how long
// the launcher took to show itself; the file is written on the next frame, so the first
// shown frame does not wait for the disk.
void record_start_time_once(FrameState& frame, const DataLayout& layout) {
  ++frame.frame_count;
  const auto started = process_start_instant();
  if (frame.frame_count == 2 && started) {
    frame.time_to_show = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - *started);
  }
  if (frame.frame_count == 3 && frame.time_to_show) write_start_time(layout, *frame.time_to_show);
}

void close_when_due(const LauncherApp& app, ui::UiContext& ctx, SteadyTime now) {
  if (app.launch.close_due(now)) ctx.send(ui::ViewportCommand::close);
}

void apply_zoom(FrameState& frame, float ui_scale, ui::UiContext& ctx) {
  if (!zoom_changed(frame.zoom_applied, ui_scale)) return;
  frame.zoom_applied = ui_scale;
  ctx.set_zoom(ui_scale);
}

void request_next_frame(const LauncherApp& app, ui::UiContext& ctx) {
  const auto delay = repaint_delay(ctx.minimized(), app.launch.handed_off(), ctx.focused());
  if (delay.count() == 0) {
    ctx.request_repaint();
  } else {
    ctx.request_repaint_after(delay);
  }
}

// The probe measures while the performance check is open, also while an install job hides
// the check, and always knows which process is the game. A check with nothing to measure
// closes, and the status line says why.
void follow_performance_check(LauncherApp& app) {
  const Status followed = app.perf_check.follow(app.screens.perf_open(), app.shared.config,
                                                app.launch.game_process_id());
  if (followed) return;
  app.screens.close_performance_check();
  app.shared.show_error(followed.error());
}

// A job that does not honour its cancellation must neither hold the closing window nor run
// on while the process's statics are destroyed under it: the process ends at once instead.
// What such a job was doing is dropped either way.
[[noreturn]] void end_process_now() {
  std::fflush(nullptr);
  std::_Exit(0);
}

// What a start of the game reads of the other features; the app outlives its launch
// controller, so the functions may hold it.
LaunchServices launch_services(LauncherApp& app) {
  return LaunchServices{
      .launch_context = launch_context(app.env.layout),
      .total_memory = platform::total_physical_memory,
      .install_state = [&app] { return app.install.state(); },
      .install_busy = [&app] { return app.install.install_busy(); },
      .start_install = [&app] { app.install.start_install(app.shared.config, /*deep=*/false); },
      .fresh_session =
          [&app] {
            return app.accounts.fresh_session(app.shared.config, app.env.identity_sources());
          },
      .current_identity =
          [&app] { return launch_account(app.shared.config, app.env.identity_sources()); },
      .warm_file_cache = [context = app.env.install_context()](
                             const CancelToken& cancel) { warm_file_cache(context, cancel); },
  };
}

}  // namespace

LauncherApp::LauncherApp(Environment environment)
    : env(std::move(environment)),
      shared(env.layout.settings_path(), env.clock),
      install(env.install_context()),
      accounts(env.token_chain_context(), env.layout.account_json_path(),
               env.layout.login_result_path()),
      launch(shared, launch_services(*this), env.clock),
      options_cache(env.layout.options_txt_path()),
      perf_check(env.layout) {
  frame.started_at = env.clock.steady_now();
  frame.last_frame_at = frame.started_at;
}

std::array<float, 4> LauncherApp::clear_color() const {
  return {9 / 255.0f, 9 / 255.0f, 9 / 255.0f, 180 / 255.0f};
}

void poll_background(LauncherApp& app) {
  if (app.install.poll_check(app.shared)) app.launch.on_found_installed();
  if (const std::optional<bool> installed = app.install.poll_job(app.shared)) {
    app.launch.on_install_job_ended(*installed);
  }
  if (const std::optional<bool> refreshed = app.accounts.poll_refresh(app.shared)) {
    app.launch.on_refresh_ended(*refreshed);
  }
  app.accounts.poll_sign_in(app.shared);
  app.launch.poll();
  release_closed_log_tracker(app.log_tracker);
}

void LauncherApp::update(ui::UiContext& ctx) {
  const SteadyTime now = env.clock.steady_now();
  advance_animation_clock(*this, now);
  record_start_time_once(frame, env.layout);
  background.poll(ctx);
  poll_background(*this);
  folder_opener.collect_ended();
  run_screenshot_script(*this, ctx);
  close_when_due(*this, ctx, now);
  apply_zoom(frame, shared.config.ui_scale, ctx);
  follow_performance_check(*this);
  request_next_frame(*this, ctx);
  draw_screens(*this, ctx);
  draw_overlays(*this, ctx);
}

void LauncherApp::on_exit() {
  launch.on_window_closing();
  install.cancel_jobs();
  accounts.cancel_jobs();
  background.cancel();
  perf_check.stop();
  cancel_log_tracker_jobs(log_tracker);
  const SteadyTime deadline = std::chrono::steady_clock::now() + exit_wait_for_jobs;
  const bool all_ended = install.jobs_ended_by(deadline) && accounts.jobs_ended_by(deadline) &&
                         launch.jobs_ended_by(deadline) && background.ended_by(deadline) &&
                         perf_check.ended_by(deadline) &&
                         log_tracker_jobs_ended_by(log_tracker, deadline);
  if (!all_ended) end_process_now();
}

}  // namespace velka
