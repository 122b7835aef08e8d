#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>

namespace velka::test {

// Threads wait at it until `count` of them have arrived, then all go on together. It stands
// in for std::latch and std::barrier: without futexes, as on Windows, GCC 12's library checks
// the awaited value before it takes the lock it sleeps under, so a wake-up that comes in
// between is lost and the waiter sleeps forever.
class StartLine {
 public:
  explicit StartLine(std::size_t count) : waiting_for_(count) {}
  StartLine(const StartLine&) = delete;
  StartLine& operator=(const StartLine&) = delete;

  void arrive_and_wait() {
    std::unique_lock lock(mutex_);
    if (--waiting_for_ == 0) all_arrived_.notify_all();
    all_arrived_.wait(lock, [this] { return waiting_for_ == 0; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable all_arrived_;
  std::size_t waiting_for_;
};

}  // namespace velka::test
