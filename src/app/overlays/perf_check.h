#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "perf/perf_report.h"
#include "perf/performance_probe.h"
#include "settings/config.h"
#include "settings/data_home.h"
#include "util/result.h"

namespace velka {

// The performance probe behind the performance check. One probe measures while the check is
// open; closing the check stops it without waiting, and a stopped probe is kept aside until
// its thread has ended, so the UI thread never waits on a join.
class PerfCheck {
 public:
  explicit PerfCheck(DataLayout layout) : layout_(std::move(layout)) {}

  // Once per frame. While `open`: starts a probe with a copy of `config` when none runs, and
  // tells it the game's process id (0 for none); when no thread can be started for it, there
  // is none and the error says why. While closed: stops the running probe. Either way,
  // stopped probes whose threads have ended are let go.
  Status follow(bool open, const Config& config, std::uint32_t game_pid);

  // A copy of the running probe's latest report; a fresh report when none runs.
  PerfReport report() const;

  bool running() const { return probe_ != nullptr; }
  // Stopped probes whose threads have not ended yet.
  std::size_t stopping() const { return stopped_.size(); }

  // The window closes: every probe is told to stop.
  void stop();
  // Whether every probe's thread has ended by `deadline`, waiting until then at most.
  bool ended_by(std::chrono::steady_clock::time_point deadline) const;

 private:
  Status follow_open(const Config& config, std::uint32_t game_pid);
  void let_go_of_ended();

  DataLayout layout_;
  std::unique_ptr<PerformanceProbe> probe_;
  std::vector<std::unique_ptr<PerformanceProbe>> stopped_;
};

}  // namespace velka
