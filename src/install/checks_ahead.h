#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/worker_thread.h"

namespace velka {

// Read-only work of an install run ahead of its stages on threads of its own: the in-place
// checks of every batch, and the reading of what a later batch is made from. One queue, in
// the order the lists were added, so the threads go on to the next batch's files while the
// slowest file of a batch is still being looked at, and a stage finds its verdicts ready
// instead of waiting on the slowest file of the stage before. Nothing here changes a file.
class ChecksAhead {
 public:
  // One list of checks and the verdict of each once it has run.
  class List {
   public:
    // Whether check `index` passed; only after `wait` has returned true.
    bool passed(std::size_t index) const { return verdicts_[index] != 0; }
    std::size_t passed_count() const { return passed_.load(); }

   private:
    friend class ChecksAhead;
    std::size_t positions() const { return order_.empty() ? verdicts_.size() : order_.size(); }

    std::function<bool(std::size_t)> check_;
    std::vector<std::size_t> order_;  // the indexes to check in turn; empty: all, in order
    std::size_t claim_ = 1;           // checks a thread takes at once
    std::vector<char> verdicts_;      // char, not bool: written from many threads
    std::atomic<std::size_t> next_ = 0;
    std::atomic<std::size_t> finished_ = 0;
    std::atomic<std::size_t> passed_ = 0;
  };

  // Lookups of metadata alone are best taken a few at a time: one at a time, the threads
  // would spend more on taking them than on the lookups.
  static constexpr std::size_t presence_claim = 16;

  // Checks on up to `workers` threads at once: `workers` - 1 of its own, started from the
  // first `add` on, and the thread that waits. Once `cancel` is set, the checks not yet
  // started fail without being run.
  ChecksAhead(std::size_t workers, const std::atomic<bool>& cancel);
  // The checks not yet started fail without being run; waits for those under way.
  ~ChecksAhead();
  ChecksAhead(const ChecksAhead&) = delete;
  ChecksAhead& operator=(const ChecksAhead&) = delete;

  // Queues `check(index)` for every index below `count`, behind every list queued before;
  // when `order` is not empty, only for the indexes it holds, in its order (the others never
  // pass). A thread takes `claim` checks at a time. What `check` uses must stay until this
  // value goes.
  std::shared_ptr<List> add(std::size_t count, std::function<bool(std::size_t)> check,
                            std::vector<std::size_t> order = {}, std::size_t claim = 1);

  // Says that no list will be added: the threads end once every list queued has been taken,
  // rather than when this value goes.
  void end();

  // Waits until every check of `list` has its verdict, running its checks not yet taken on
  // the calling thread meanwhile and keeping `passed` at the number passed so far; once all
  // are taken, it runs other lists' checks while those of `list` are under way. False when
  // cancelled.
  bool wait(List& list, std::atomic<std::size_t>& passed);

 private:
  // Positions [start, end) of `list`, taken by one thread to run.
  struct Claim {
    List* list = nullptr;
    std::size_t start = 0;
    std::size_t end = 0;
  };

  static bool passes(const List& list, std::size_t index) noexcept;
  // False when no thread was started: all are running, or the system has none to give.
  bool start_thread(bool starts_the_rest);
  void start_the_rest();
  void serve(std::size_t position);
  std::shared_ptr<List> next_list(std::size_t& position);
  std::shared_ptr<List> first_untaken(std::size_t& position) const;
  bool run_other_claim(std::size_t& position);
  void run_checks(List& list, std::atomic<std::size_t>* passed_so_far = nullptr);
  bool run_claim(List& list, std::atomic<std::size_t>* passed_so_far);
  static std::optional<Claim> take_claim(List& list);
  void run_claimed(const Claim& claim, std::atomic<std::size_t>* passed_so_far);

  const std::atomic<bool>& cancel_;
  const std::size_t workers_;
  std::atomic<bool> abandoned_ = false;
  std::mutex mutex_;
  std::condition_variable queued_;    // a thread waits here for a list or the end
  std::condition_variable finished_;  // `wait` waits here for a list's last verdict
  std::vector<std::shared_ptr<List>> lists_;
  bool ending_ = false;
  std::mutex threads_mutex_;  // for the two below: the threads start one another
  bool threads_stopped_ = false;
  std::vector<platform::WorkerThread> threads_;
};

}  // namespace velka
