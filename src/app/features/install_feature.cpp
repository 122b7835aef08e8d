#include "app/features/install_feature.h"

#include <fmt/format.h>

#include <string_view>

#include "install/install_check.h"
#include "settings/byte_size.h"
#include "settings/message_catalog.h"

namespace velka {

void InstallFeature::start_check(const Config& config) {
  check_.start(
      [config, context = context_](const CancelToken&) { return is_installed(config, context); },
      // Without a thread the check cannot answer: the game counts as needing an install, and
      // the install's start tells the player why it cannot run either.
      [](std::string_view) { return false; });
}

bool InstallFeature::start_install(const Config& config, bool deep) {
  return start_install_job(job_, config, deep, context_);
}

bool InstallFeature::poll_check(SharedState& shared) {
  const std::optional<bool> installed = check_.take_result();
  if (!installed) return false;
  if (*installed) {
    state_ = InstallState::ready;
    return true;
  }
  state_ = InstallState::needs_install;
  // A first run, with no stamp, waits for the player.
  if (!shared.config.installed.empty()) start_install(shared.config, /*deep=*/false);
  return false;
}

std::optional<bool> InstallFeature::poll_job(SharedState& shared) {
  const std::optional<Status> result = take_install_result(job_);
  if (!result) return std::nullopt;
  if (!*result) {
    state_ = InstallState::needs_install;
    shared.show_error(tr_args(shared.language(), MessageId::install_failed, {result->error()}));
    return false;
  }
  shared.config.installed = install_stamp(shared.config, context_.mods);
  shared.save_settings();
  state_ = InstallState::ready;
  const std::string written = format_size(shared.language(), job_.progress->bytes_written);
  shared.show_info(tr_args(shared.language(), MessageId::ready_written, {written}));
  return true;
}

void InstallFeature::cancel_install() {
  cancel_install_job(job_);
}

void InstallFeature::cancel_jobs() {
  check_.cancel();
  cancel_install_job(job_);
}

bool InstallFeature::jobs_ended_by(std::chrono::steady_clock::time_point deadline) const {
  return check_.ended_by(deadline) && job_.run.ended_by(deadline);
}

}  // namespace velka
