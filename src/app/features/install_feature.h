#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

#include "app/features/shared_state.h"
#include "install/install_job.h"
#include "install/installer.h"
#include "util/background_job.h"

namespace velka {

// Whether the game is known to be installed as the settings want it; decides what the
// launch button does.
enum class InstallState : std::uint8_t { checking = 0, ready = 1, needs_install = 2 };

// The window's side of installing: the install state, the start-up install check and the
// install job. Only the UI thread touches it.
class InstallFeature {
 public:
  explicit InstallFeature(InstallContext context) : context_(std::move(context)) {}

  InstallState state() const { return state_; }
  bool install_busy() const { return job_.busy(); }
  // The running (or last) job's shared progress record; the window sets only its `cancel`.
  InstallProgress& progress() const { return *job_.progress; }

  // The start-up check of `config` on a thread of its own; the state stays checking until
  // `poll_check` takes its answer.
  void start_check(const Config& config);

  // Starts the install job for a copy of `config`; false (nothing started) while one runs.
  bool start_install(const Config& config, bool deep);

  // The frame's look at the check, never waiting: once it has answered, the state becomes
  // ready or needs install, and a repair job starts at once when an install stamp is stored
  // (a damaged install). True when the check found the game ready, for the launch
  // controller's pre-start decision.
  bool poll_check(SharedState& shared);

  // The frame's look at the install job, never waiting: once its result has arrived, a
  // success stores the install stamp of the settings now in use, saves them, makes the state
  // ready and says "ready, {} written"; a failure makes it needs install and shows "install
  // failed: {}" as an error. Whether the job succeeded, once, for the launch controller.
  std::optional<bool> poll_job(SharedState& shared);

  // The player asked the running install job to stop: it ends with "cancelled" between two
  // files, and a download under way stops too, however long the server keeps it waiting.
  void cancel_install();

  // The window is closing: every job is asked to stop. Whether they have all ended by
  // `deadline`, waiting until then at most.
  void cancel_jobs();
  bool jobs_ended_by(std::chrono::steady_clock::time_point deadline) const;

 private:
  InstallContext context_;
  InstallState state_ = InstallState::checking;
  BackgroundJob<bool> check_;
  InstallJob job_;
};

}  // namespace velka
