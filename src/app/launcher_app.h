#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

#include "app/environment.h"
#include "app/features/accounts_feature.h"
#include "app/features/folder_opener.h"
#include "app/features/install_feature.h"
#include "app/features/launch_feature.h"
#include "app/features/screens_state.h"
#include "app/features/shared_state.h"
#include "app/home/background_picture.h"
#include "app/home/home_screen_state.h"
#include "app/overlays/perf_check.h"
#include "app/screenshots/screenshot_script.h"
#include "app/settings/import_section.h"
#include "app/settings/options/options_cache.h"
#include "app/settings/options/options_widget_values.h"
#include "logs/log_tracker.h"
#include "ui/runner.h"

namespace velka {

// The frame clock and counters of the per-frame update.
struct FrameState {
  std::chrono::steady_clock::time_point started_at;
  std::chrono::steady_clock::time_point last_frame_at;
  float dt = 0.0f;              // seconds since the previous frame, at most 0.1
  float animation_time = 0.0f;  // seconds the drawn animations have run
  std::uint32_t frame_count = 0;
  // From the process's start to the second frame, the first the window shows.
  std::optional<std::chrono::milliseconds> time_to_show;
  float zoom_applied = 0.0f;  // 0 so the first frame always applies the zoom setting
};

// The one value behind the main window: one part per feature, each changed through its own
// few functions, and what they share. Only the UI thread touches it; background jobs
// report through their results and the shared progress record.
struct LauncherApp : ui::App {
  explicit LauncherApp(Environment environment);

  void update(ui::UiContext& ctx) override;
  // Stops the background jobs, waiting a short while at most.
  void on_exit() override;
  std::array<float, 4> clear_color() const override;

  Environment env;
  SharedState shared;  // settings, language, status line
  InstallFeature install;
  AccountsFeature accounts;
  LaunchFeature launch;  // the held game, LAUNCH and the hand-off
  BackgroundPicture background;
  std::uint64_t startup_estimate_ms = 30'000;
  ScreensState screens;
  HomeAnimation home_animation;
  OptionsCache options_cache;
  OptionsWidgetValues options_widgets;
  ImportSectionState import_section;
  LogTrackerState log_tracker;  // its `logs_open` says whether the log tracker shows
  PerfCheck perf_check;         // the probe that measures while the performance check shows
  FolderOpener folder_opener;   // shows folders in the desktop's file manager
  ScreenshotScriptState screenshot_script;

  FrameState frame;
};

// Each frame, before anything is drawn: takes the results the background jobs have sent and
// hands them to the launch controller, which then watches the held game; never waits.
void poll_background(LauncherApp& app);

}  // namespace velka
