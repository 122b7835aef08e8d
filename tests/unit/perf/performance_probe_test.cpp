/*
 * Runs the real performance probe on this machine. The probe measures in repeated cycles in the
 * background and publishes a PerfReport that report() returns as a snapshot, so the tests poll
 * until the wanted state appears. They then call stop() and wait on ended_by(). The test's own
 * process stands in as the game, so the per-process readings have something to measure.
 */
#include "perf/performance_probe.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <thread>

#include "harness/temp_dir.h"
#include "platform/system_facts.h"
#include "settings/config.h"

namespace velka {
namespace {

using namespace std::chrono_literals;

// Polls the probe's report until `done` holds or half a minute passes.
PerfReport report_when(const PerformanceProbe& probe, auto done) {
  // The deadline keeps a probe that never reaches the wanted state from hanging the test. The last
  // report is returned anyway, and the caller's checks show what was actually seen.
  const auto deadline = std::chrono::steady_clock::now() + 30s;
  PerfReport report = probe.report();
  while (!done(report) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(20ms);
    report = probe.report();
  }
  return report;
}

TEST(PerformanceProbe, PublishesThisMachinesFactsAndTheGameProcess) {
  const test::TempDir home;
  std::filesystem::create_directories(home.path() / "logs");
  // The probe reads the last start time from this file under the data folder, and 12000 is checked
  // below as last_start_ms.
  std::ofstream(home.path() / "logs" / "startup-time.txt") << "12000\n";
  PerformanceProbe probe(default_config(), DataLayout(home.path()));
  probe.set_game_pid(static_cast<std::uint32_t>(getpid()));

  // Two cycles and a game memory reading mean the snapshot was taken after the game process was
  // known.
  const PerfReport report =
      report_when(probe, [](const PerfReport& r) { return r.cycles >= 2 && r.game_memory; });
  ASSERT_GE(report.cycles, 2u);
  EXPECT_EQ(report.total_memory, platform::read_memory_status()->total);
  EXPECT_LE(report.used_memory, report.total_memory);
  EXPECT_EQ(report.logical_processors, platform::logical_processor_count());
  EXPECT_EQ(report.physical_cores, platform::read_core_count());
  EXPECT_EQ(report.cpu_name, platform::read_processor_brand());
  EXPECT_GT(*report.game_memory, 0u);
  ASSERT_TRUE(report.game_cpu);
  EXPECT_GE(*report.game_cpu, 0.0f);
  EXPECT_GE(report.cpu_load, 0.0f);
  EXPECT_LE(report.cpu_load, 100.0f);
  EXPECT_EQ(report.last_start_ms, 12000u);
  EXPECT_GE(report.score, 20);
  EXPECT_LE(report.score, 100);
  // The published score must equal perf_score applied to the same report.
  EXPECT_EQ(report.score, perf_score(report));
  EXPECT_FALSE(report.advice.empty());

  // A pid of 0 clears the game, and later reports drop both game readings.
  probe.set_game_pid(0);
  const PerfReport without_game =
      report_when(probe, [](const PerfReport& r) { return !r.game_memory; });
  EXPECT_FALSE(without_game.game_memory);
  EXPECT_FALSE(without_game.game_cpu);

  probe.stop();
  EXPECT_TRUE(probe.ended_by(std::chrono::steady_clock::now() + 10s));
}

TEST(PerformanceProbe, StoppedWhileStartingPublishesNothing) {
  const test::TempDir home;
  PerformanceProbe probe(default_config(), DataLayout(home.path()));
  // Stopping right after construction must end the probe before its first cycle publishes
  // anything, which the count of 0 cycles confirms.
  probe.stop();
  ASSERT_TRUE(probe.ended_by(std::chrono::steady_clock::now() + 10s));
  EXPECT_EQ(probe.report().cycles, 0u);
}

}  // namespace
}  // namespace velka
