#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "perf/perf_report.h"
#include "perf/perf_score.h"
#include "settings/data_home.h"
#include "util/background_job.h"
#include "util/cancel_token.h"

namespace velka {

// What the window and a probe thread share: the latest report behind its lock, and the
// game's process id (0 for none), which the window keeps current.
struct PerfShared {
  std::mutex lock;
  PerfReport report;
  std::atomic<std::uint32_t> game_pid{0};
};

// The probe thread's body: measures the machine's fixed facts once, then about once a second
// the changing ones, and publishes a scored report into `shared` after each cycle. It reads
// only the game folder's logs/startup-time.txt and options.txt, and returns soon (within
// about 100 ms) after `stop` is cancelled.
void measure_performance(const ProbeSettings& settings, const DataLayout& layout,
                         PerfShared& shared, const CancelToken& stop);

// One running probe, from construction until it is stopped. The window starts one when the
// performance check opens, tells it the game's process id every frame, copies its report to
// draw, and stops it when the check closes. A stopped probe that is still ending is best
// kept aside until `ended_by` says so, since dropping it waits for its thread.
class PerformanceProbe {
 public:
  PerformanceProbe(const Config& config, DataLayout layout);
  PerformanceProbe(const PerformanceProbe&) = delete;
  PerformanceProbe& operator=(const PerformanceProbe&) = delete;
  ~PerformanceProbe() = default;  // the job stops and joins its thread

  PerfReport report() const;
  void set_game_pid(std::uint32_t pid);

  // Why the probe has no thread, which it asked for when it was made; none when it has one.
  const std::optional<std::string>& start_failure() const { return start_failure_; }

  // Asks the thread to end; never waits.
  void stop();

  // True once the thread has ended, waiting until `deadline` at most.
  bool ended_by(std::chrono::steady_clock::time_point deadline) const;

 private:
  std::shared_ptr<PerfShared> shared_ = std::make_shared<PerfShared>();
  std::optional<std::string> start_failure_;
  BackgroundJob<bool> job_;
};

}  // namespace velka
