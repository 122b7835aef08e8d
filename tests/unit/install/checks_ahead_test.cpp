#include "install/checks_ahead.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace velka {
namespace {

// Each check passes when its index is even; every index is checked once.
TEST(ChecksAhead, EveryCheckRunsOnceAndItsVerdictIsKept) {
  for (const std::size_t workers : {1u, 2u, 8u}) {
    for (const std::size_t claim : {1u, 3u, 16u}) {
      SCOPED_TRACE(testing::Message() << workers << " workers, claim " << claim);
      const std::atomic<bool> cancel = false;
      ChecksAhead checks(workers, cancel);
      std::vector<std::atomic<int>> runs(100);
      const auto list = checks.add(
          runs.size(),
          [&runs](std::size_t index) {
            ++runs[index];
            return index % 2 == 0;
          },
          {}, claim);
      std::atomic<std::size_t> passed = 0;
      ASSERT_TRUE(checks.wait(*list, passed));
      EXPECT_EQ(passed.load(), 50u);
      EXPECT_EQ(list->passed_count(), 50u);
      for (std::size_t i = 0; i < runs.size(); ++i) {
        EXPECT_EQ(runs[i].load(), 1) << i;
        EXPECT_EQ(list->passed(i), i % 2 == 0) << i;
      }
    }
  }
}

// On one thread the order given is the order run; indexes it leaves out never run nor pass.
TEST(ChecksAhead, AnOrderGivesTheSequenceAndLeavesTheRestOut) {
  const std::atomic<bool> cancel = false;
  ChecksAhead checks(1, cancel);
  std::vector<std::size_t> seen;
  const auto list = checks.add(5,
                               [&seen](std::size_t index) {
                                 seen.push_back(index);
                                 return true;
                               },
                               {4, 0, 2});
  std::atomic<std::size_t> passed = 0;
  ASSERT_TRUE(checks.wait(*list, passed));
  EXPECT_EQ(seen, (std::vector<std::size_t>{4, 0, 2}));
  EXPECT_EQ(passed.load(), 3u);
  EXPECT_FALSE(list->passed(1));
  EXPECT_FALSE(list->passed(3));
}

// A check may queue further lists (as reading the asset index queues its objects), and a
// check that throws fails.
TEST(ChecksAhead, AListQueuedByACheckRunsAndAThrowingCheckFails) {
  const std::atomic<bool> cancel = false;
  ChecksAhead checks(4, cancel);
  std::shared_ptr<ChecksAhead::List> inner;
  const auto outer = checks.add(2, [&](std::size_t index) -> bool {
    if (index == 1) throw std::runtime_error("unreadable");
    inner = checks.add(10, [](std::size_t) { return true; });
    return true;
  });
  std::atomic<std::size_t> passed = 0;
  ASSERT_TRUE(checks.wait(*outer, passed));
  EXPECT_TRUE(outer->passed(0));
  EXPECT_FALSE(outer->passed(1));
  ASSERT_NE(inner, nullptr);
  ASSERT_TRUE(checks.wait(*inner, passed));
  EXPECT_EQ(passed.load(), 10u);
}

// Polls `done` until it holds or a generous deadline passes; whether it held.
template <typename Condition>
bool holds_soon(const Condition& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::yield();
  }
  return true;
}

// A wait whose list's last check is under way elsewhere runs the next list's checks
// meanwhile: here that check passes only once the other list is done, and the one thread
// of its own is inside it, so the waiting thread must run them all.
TEST(ChecksAhead, AWaitRunsOtherListsWhileItsOwnChecksAreUnderWay) {
  const std::atomic<bool> cancel = false;
  ChecksAhead checks(2, cancel);
  std::atomic<bool> started = false;
  std::atomic<std::size_t> others_run = 0;
  const auto blocked = checks.add(1, [&](std::size_t) {
    started = true;
    return holds_soon([&] { return others_run == 20; });
  });
  ASSERT_TRUE(holds_soon([&] { return started.load(); }));
  const std::thread::id waiting = std::this_thread::get_id();
  const auto others = checks.add(20, [&others_run, waiting](std::size_t) {
    const bool on_waiting_thread = std::this_thread::get_id() == waiting;
    ++others_run;
    return on_waiting_thread;
  });
  std::atomic<std::size_t> passed = 0;
  ASSERT_TRUE(checks.wait(*blocked, passed));
  EXPECT_TRUE(blocked->passed(0));
  ASSERT_TRUE(checks.wait(*others, passed));
  EXPECT_EQ(passed.load(), 20u);
}

// Once cancelled, no further check runs, the lists still finish, and the wait says so.
TEST(ChecksAhead, CancelEndsTheChecksNotYetStarted) {
  std::atomic<bool> cancel = false;
  ChecksAhead checks(2, cancel);
  std::atomic<std::size_t> runs = 0;
  const auto list = checks.add(1000, [&](std::size_t) {
    if (++runs == 10) cancel = true;
    return true;
  });
  std::atomic<std::size_t> passed = 0;
  EXPECT_FALSE(checks.wait(*list, passed));
  EXPECT_LE(runs.load(), 11u);  // the other thread may have been inside one
  EXPECT_EQ(list->passed_count(), runs.load());
}

}  // namespace
}  // namespace velka
