#include "install/fetcher_workers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <thread>

namespace velka {
namespace {

using namespace std::chrono_literals;

// Polls until `flag` is set, for `limit` at most; whether it was set.
bool set_within(const std::atomic<bool>& flag, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!flag && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  return flag;
}

// The calling thread's run throws, as an allocation that fails there does, while the workers'
// runs are still using what the call shares with them. The call waits for them before it
// ends and gives the throw as its error: a worker that outlived it would then use a freed
// value, which the address sanitizer reports.
TEST(FetchWorkers, AThrowOnTheCallingThreadWaitsForEveryWorkerAndBecomesTheError) {
  FetchWorkers workers;
  const std::thread::id caller = std::this_thread::get_id();
  std::atomic<bool> worker_running = false;
  std::atomic<bool> caller_threw = false;
  std::atomic<bool> call_ended = false;
  std::atomic<int> worker_runs_under_way = 0;
  const auto run_sharing_a_value = [&] {
    const auto shared = std::make_unique<std::atomic<int>>(0);  // freed as the call ends
    const std::function<void()> work = [&] {
      if (std::this_thread::get_id() == caller) {
        ASSERT_TRUE(set_within(worker_running, 20s));
        caller_threw = true;
        throw std::runtime_error("no memory for the item");
      }
      ++worker_runs_under_way;
      worker_running = true;
      ASSERT_TRUE(set_within(caller_threw, 20s));
      // Long enough for a call that did not wait for this run to have ended meanwhile.
      (void)set_within(call_ended, 200ms);
      ++*shared;
      --worker_runs_under_way;
    };
    return workers.run(4, work);
  };
  Status result;
  try {
    result = run_sharing_a_value();
  } catch (const std::exception& error) {
    ADD_FAILURE() << "the throw left the call: " << error.what();
  }
  call_ended = true;
  EXPECT_EQ(worker_runs_under_way, 0);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(), "the fetch stopped: no memory for the item");
  EXPECT_TRUE(workers.run(4, [] {}).ok()) << "the workers serve the next call";
}

// A worker's run throws: the process goes on, and the call gives the throw as its error.
TEST(FetchWorkers, AThrowOnAWorkerBecomesTheError) {
  FetchWorkers workers;
  const std::thread::id caller = std::this_thread::get_id();
  std::atomic<bool> worker_threw = false;
  const std::function<void()> work = [&] {
    if (std::this_thread::get_id() == caller) {
      EXPECT_TRUE(set_within(worker_threw, 20s));
      return;
    }
    worker_threw = true;
    throw std::runtime_error("a worker's failure");
  };
  const Status result = workers.run(3, work);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(), "the fetch stopped: a worker's failure");
  EXPECT_TRUE(workers.run(3, [] {}).ok()) << "the workers serve the next call";
}

}  // namespace
}  // namespace velka
