#include "util/reuse_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include "harness/start_line.h"

namespace velka {
namespace {

// Counts what the pool makes and destroys.
struct Tally {
  std::atomic<int> made = 0;
  std::atomic<int> destroyed = 0;
};

struct Tracked {
  explicit Tracked(Tally& counts) : tally(counts) { ++tally.made; }
  ~Tracked() { ++tally.destroyed; }
  Tracked(const Tracked&) = delete;
  Tracked& operator=(const Tracked&) = delete;
  Tally& tally;
};

ReusePool<Tracked>::Maker counting_maker(Tally& tally) {
  return [&tally] { return std::make_unique<Tracked>(tally); };
}

TEST(ReusePool, AUserByTurnsGetsBackTheObjectItGaveBack) {
  Tally tally;
  ReusePool<Tracked> pool(counting_maker(tally));
  const Tracked* first = nullptr;
  {
    const auto lease = pool.borrow();
    first = &*lease;
  }
  for (int turn = 0; turn < 5; ++turn) {
    const auto lease = pool.borrow();
    EXPECT_EQ(&*lease, first);
  }
  EXPECT_EQ(tally.made, 1);
  EXPECT_EQ(tally.destroyed, 0);
}

TEST(ReusePool, UsersAtOnceHaveAnObjectEachAndAllAreKept) {
  Tally tally;
  ReusePool<Tracked> pool(counting_maker(tally));
  std::set<const Tracked*> lent;
  {
    const auto first = pool.borrow();
    const auto second = pool.borrow();
    const auto third = pool.borrow();
    lent = {&*first, &*second, &*third};
  }
  EXPECT_EQ(lent.size(), 3u);
  {
    const auto first = pool.borrow();
    const auto second = pool.borrow();
    const auto third = pool.borrow();
    EXPECT_EQ((std::set<const Tracked*>{&*first, &*second, &*third}), lent);
  }
  EXPECT_EQ(tally.made, 3);
}

// What threads borrowed outlives them, whole, for the next borrower: nothing is left to the
// end of a thread, where a Windows build would run a destructor on freed memory.
TEST(ReusePool, ObjectsOfEndedThreadsAreLentAgainUntouched) {
  constexpr int threads = 3;
  Tally tally;
  ReusePool<Tracked> pool(counting_maker(tally));
  test::StartLine all_holding(threads);
  std::vector<std::thread> users;
  for (int user = 0; user < threads; ++user) {
    users.emplace_back([&] {
      const auto lease = pool.borrow();
      all_holding.arrive_and_wait();
    });
  }
  for (std::thread& user : users) user.join();
  EXPECT_EQ(tally.made, threads);
  EXPECT_EQ(tally.destroyed, 0);
  const auto first = pool.borrow();
  const auto second = pool.borrow();
  const auto third = pool.borrow();
  for (const auto* lease : {&first, &second, &third}) EXPECT_EQ(&(*lease)->tally, &tally);
  EXPECT_EQ(tally.made, threads);
}

}  // namespace
}  // namespace velka
