#include "app/overlays/perf_check.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <thread>

#include "harness/temp_dir.h"

namespace velka {
namespace {

using namespace std::chrono_literals;

// Runs frames of the check until `done` holds or half a minute passes.
template <typename Done>
bool frames_until(PerfCheck& check, bool open, std::uint32_t game_pid, Done done) {
  const auto deadline = std::chrono::steady_clock::now() + 30s;
  const Config config = default_config();
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    EXPECT_TRUE(check.follow(open, config, game_pid).ok());
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

class PerfCheckTest : public ::testing::Test {
 protected:
  test::TempDir home_;
  PerfCheck check_{DataLayout(home_.path())};
  Config config_ = default_config();
};

TEST_F(PerfCheckTest, NoProbeUntilOpenedAndAFreshReportMeanwhile) {
  EXPECT_TRUE(check_.follow(false, config_, 0).ok());
  EXPECT_FALSE(check_.running());
  EXPECT_EQ(check_.stopping(), 0u);
  EXPECT_EQ(check_.report(), PerfReport{});
}

TEST_F(PerfCheckTest, OneProbeWhileOpenThatLearnsTheGameProcess) {
  const auto own_pid = static_cast<std::uint32_t>(getpid());
  EXPECT_TRUE(check_.follow(true, config_, own_pid).ok());
  ASSERT_TRUE(check_.running());
  ASSERT_TRUE(frames_until(check_, true, own_pid, [&] { return check_.report().game_memory; }));
  const std::uint32_t cycles = check_.report().cycles;
  EXPECT_GE(cycles, 1u);
  EXPECT_EQ(check_.stopping(), 0u) << "later frames keep the same probe";

  // The process id follows the frames: 0 makes the game disappear from the report.
  ASSERT_TRUE(frames_until(check_, true, 0, [&] { return !check_.report().game_memory; }));
  EXPECT_GE(check_.report().cycles, cycles) << "still the same probe, counting on";
}

TEST_F(PerfCheckTest, ClosingStopsWithoutWaitingAndLetsGoOnceEnded) {
  EXPECT_TRUE(check_.follow(true, config_, 0).ok());
  EXPECT_TRUE(check_.follow(false, config_, 0).ok());
  EXPECT_FALSE(check_.running());
  EXPECT_EQ(check_.report(), PerfReport{});
  // The probe was still starting (it pauses 300 ms before measuring), so it is kept aside.
  EXPECT_EQ(check_.stopping(), 1u);
  EXPECT_TRUE(frames_until(check_, false, 0, [&] { return check_.stopping() == 0; }));
}

TEST_F(PerfCheckTest, ReopeningStartsAFreshProbeWhileTheOldOneEnds) {
  EXPECT_TRUE(check_.follow(true, config_, 0).ok());
  ASSERT_TRUE(frames_until(check_, true, 0, [&] { return check_.report().cycles >= 1; }));
  EXPECT_TRUE(check_.follow(false, config_, 0).ok());
  EXPECT_TRUE(check_.follow(true, config_, 0).ok());
  EXPECT_TRUE(check_.running());
  EXPECT_EQ(check_.report().cycles, 0u) << "a new probe shows \"measuring\" again";
  EXPECT_TRUE(frames_until(check_, true, 0, [&] { return check_.stopping() == 0; }));
}

TEST_F(PerfCheckTest, StopEndsEveryProbeForTheWindowsExit) {
  EXPECT_TRUE(check_.follow(true, config_, 0).ok());
  EXPECT_TRUE(check_.follow(false, config_, 0).ok());
  EXPECT_TRUE(check_.follow(true, config_, 0).ok());
  check_.stop();
  EXPECT_TRUE(check_.ended_by(std::chrono::steady_clock::now() + 10s));
}

}  // namespace
}  // namespace velka
