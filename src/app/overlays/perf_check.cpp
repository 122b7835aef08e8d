/*
 * Keeps at most one running PerformanceProbe and a list of stopped ones. Each follow call either
 * feeds the running probe or moves it aside after telling it to stop. It then drops stopped probes
 * whose threads have ended.
 */
#include "app/overlays/perf_check.h"

#include <algorithm>

namespace velka {

Status PerfCheck::follow(bool open, const Config& config, std::uint32_t game_pid) {
  Status followed;
  if (open) {
    followed = follow_open(config, game_pid);
  } else if (probe_) {
    probe_->stop();
    // Moved aside rather than destroyed, so the join happens later, once the thread has ended.
    stopped_.push_back(std::move(probe_));
  }
  let_go_of_ended();
  return followed;
}

Status PerfCheck::follow_open(const Config& config, std::uint32_t game_pid) {
  if (!probe_) probe_ = std::make_unique<PerformanceProbe>(config, layout_);
  // A probe that failed to start is dropped, so the next open frame builds a new one.
  if (const std::optional<std::string>& reason = probe_->start_failure()) {
    Error failed = fail("cannot start the performance check: {}", *reason);
    probe_.reset();
    return failed;
  }
  probe_->set_game_pid(game_pid);
  return {};
}

PerfReport PerfCheck::report() const {
  return probe_ ? probe_->report() : PerfReport{};
}

void PerfCheck::stop() {
  if (probe_) probe_->stop();
  for (const auto& probe : stopped_) probe->stop();
}

bool PerfCheck::ended_by(std::chrono::steady_clock::time_point deadline) const {
  const auto ended = [deadline](const std::unique_ptr<PerformanceProbe>& probe) {
    return probe->ended_by(deadline);
  };
  // Every probe is checked against the same deadline, so the total wait stays bounded by it.
  return (!probe_ || ended(probe_)) && std::ranges::all_of(stopped_, ended);
}

// Dropping a probe joins its thread, which takes no time once the thread has ended.
void PerfCheck::let_go_of_ended() {
  const auto now = std::chrono::steady_clock::now();
  std::erase_if(stopped_, [now](const std::unique_ptr<PerformanceProbe>& probe) {
    return probe->ended_by(now);
  });
}

}  // namespace velka
