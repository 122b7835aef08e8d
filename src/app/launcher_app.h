#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <thread>

#include "accounts/launcher_account.h"
#include "accounts/ms_account.h"
#include "accounts/stored_sign_in.h"
#include "app/status_line.h"
#include "install/install_job.h"
#include "settings/config.h"
#include "settings/data_home.h"
#include "settings/ui_language.h"
#include "ui/runner.h"
#include "util/channel.h"
#include "util/png.h"

namespace velka {

// Whether the game is known to be installed as the settings want it; decides what the
// launch button does.
enum class InstallState : std::uint8_t { checking = 0, ready = 1, needs_install = 2 };

// The one value behind the main window. Only the UI thread touches it; background threads
// report through channels and the shared progress record.
struct LauncherApp : ui::App {
  explicit LauncherApp(DataLayout layout);

  void update(ui::UiContext& ctx) override;
  std::array<float, 4> clear_color() const override;

  DataLayout layout;

  // Settings, accounts and language
  Config config;
  std::optional<LauncherAccount> launcher_account;
  std::optional<MsAccount> ms_account;  // the stored Microsoft sign-in this window holds
  UiLanguage language = UiLanguage::en_us;

  std::optional<StatusLine> status;

  // Receiving ends of background threads; each delivers one message.
  std::optional<Receiver<RgbaImage>> picture_rx;
  std::optional<Receiver<bool>> install_check_rx;

  AccountJob account_job;  // busy flag, result channel and thread of the token refresh
  InstallJob install_job;  // busy flag, shared progress and result of the install job
  InstallState install_state = InstallState::checking;

  // Screen data
  std::optional<ui::Texture> background;
  std::uint64_t startup_estimate_ms = 30'000;

  // Frame state
  std::chrono::steady_clock::time_point started_at;
  std::chrono::steady_clock::time_point last_frame_at;
  std::uint32_t frame_count = 0;
  float zoom_applied = 0.0f;  // 0 so the first frame always applies the zoom setting
  std::optional<std::chrono::steady_clock::time_point> close_due;

  // Flags
  bool handed_off = false;
  bool settings_open = false;
  bool perf_open = false;
  bool logs_open = false;

  // Joined when the window goes, so no thread outlives the statics it uses; both finish
  // quickly on their own.
  std::jthread picture_thread;
  std::jthread install_check_thread;
};

}  // namespace velka
