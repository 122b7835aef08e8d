#include "platform/worker_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace velka::platform {
namespace {

// Every thread runs its work once on a thread of its own and has ended by the time the
// threads go, those moved while the list grew included.
TEST(WorkerThread, RunsItsWorkElsewhereAndIsJoinedWhenItGoes) {
  constexpr int count = 7;
  std::atomic<int> ran = 0;
  std::atomic<int> elsewhere = 0;
  const std::thread::id caller = std::this_thread::get_id();
  {
    std::vector<WorkerThread> threads;
    for (int i = 0; i < count; ++i) {
      threads.emplace_back([&] {
        if (std::this_thread::get_id() != caller) ++elsewhere;
        ++ran;
      });
    }
  }
  EXPECT_EQ(ran, count);
  EXPECT_EQ(elsewhere, count);
}

}  // namespace
}  // namespace velka::platform
