#include "util/background_job.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <string>

namespace velka {
namespace {

using Clock = std::chrono::steady_clock;

// Generous: the suite runs under sanitizers on a machine whose every core is busy.
Clock::time_point soon() {
  return Clock::now() + std::chrono::minutes(1);
}

TEST(BackgroundJob, DeliversOneResultThenIsIdle) {
  BackgroundJob<std::string> job;
  EXPECT_FALSE(job.busy());
  EXPECT_EQ(job.take_result(), std::nullopt) << "nothing started";
  EXPECT_TRUE(job.ended_by(Clock::now())) << "nothing runs";

  std::promise<void> go;
  std::shared_future<void> gate = go.get_future().share();
  ASSERT_TRUE(job.start([gate](const CancelToken&) {
    gate.wait();
    return std::string("done");
  }));
  EXPECT_TRUE(job.busy());
  EXPECT_FALSE(job.start([](const CancelToken&) { return std::string("second"); }))
      << "one at a time";
  EXPECT_FALSE(job.ended_by(Clock::now())) << "the body still waits";
  EXPECT_EQ(job.take_result(), std::nullopt);

  go.set_value();
  ASSERT_TRUE(job.ended_by(soon()));
  EXPECT_EQ(job.take_result(), std::optional<std::string>("done"));
  EXPECT_FALSE(job.busy());
  EXPECT_EQ(job.take_result(), std::nullopt) << "one result only";

  ASSERT_TRUE(job.start([](const CancelToken&) { return std::string("again"); }));
  ASSERT_TRUE(job.ended_by(soon()));
  EXPECT_EQ(job.take_result(), std::optional<std::string>("again"));
}

// Each start has a token of its own: cancelling one job's body leaves the next one alone.
TEST(BackgroundJob, CancelReachesTheRunningBodyOnly) {
  BackgroundJob<bool> job;
  ASSERT_TRUE(job.start([](const CancelToken& cancel) {
    while (!cancel.cancelled()) std::this_thread::yield();
    return true;
  }));
  job.cancel();
  ASSERT_TRUE(job.ended_by(soon()));
  EXPECT_EQ(job.take_result(), std::optional<bool>(true));

  ASSERT_TRUE(job.start([](const CancelToken& cancel) { return cancel.cancelled(); }));
  ASSERT_TRUE(job.ended_by(soon()));
  EXPECT_EQ(job.take_result(), std::optional<bool>(false));
}

// The owner going away cancels the body and waits for it; nothing of the body outlives it.
TEST(BackgroundJob, GoingAwayCancelsAndJoins) {
  const auto held = std::make_shared<int>(7);
  std::atomic<bool> saw_cancel = false;
  {
    BackgroundJob<int> job;
    ASSERT_TRUE(job.start([held, &saw_cancel](const CancelToken& cancel) {
      while (!cancel.cancelled()) std::this_thread::yield();
      saw_cancel = true;
      return *held;
    }));
  }
  EXPECT_TRUE(saw_cancel);
  EXPECT_EQ(held.use_count(), 1) << "the body's copy went with its thread";
}

// What the body holds is let go before the job counts as ended, so an owner that saw the
// end can rely on it.
TEST(BackgroundJob, TheBodysValuesAreGoneOnceItHasEnded) {
  const auto held = std::make_shared<int>(7);
  BackgroundJob<int> job;
  ASSERT_TRUE(job.start([held](const CancelToken&) { return *held; }));
  ASSERT_TRUE(job.ended_by(soon()));
  EXPECT_EQ(held.use_count(), 1);
  EXPECT_EQ(job.take_result(), std::optional<int>(7));
}

}  // namespace
}  // namespace velka
