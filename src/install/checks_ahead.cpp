#include "install/checks_ahead.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <optional>
#include <thread>

#include "util/thread_start.h"

namespace velka {
namespace {

// How long a thread with nothing to do stays awake before it sleeps. What it waits for (the
// last checks of a list, the next list while the asset index is read) mostly comes within
// microseconds, and a sleeping thread takes long to be woken and given a processor again:
// up to half a millisecond on a virtual machine whose idle processors sleep.
constexpr std::chrono::microseconds spin_before_sleep{200};

}  // namespace

ChecksAhead::ChecksAhead(std::size_t workers, const std::atomic<bool>& cancel)
    : cancel_(cancel), workers_(workers) {}

ChecksAhead::~ChecksAhead() {
  abandoned_ = true;
  end();
  std::vector<platform::WorkerThread> joined;
  {
    const std::lock_guard lock(threads_mutex_);
    threads_stopped_ = true;
    joined.swap(threads_);
  }
}

void ChecksAhead::end() {
  {
    const std::lock_guard lock(mutex_);
    ending_ = true;
  }
  queued_.notify_all();
}

std::shared_ptr<ChecksAhead::List> ChecksAhead::add(std::size_t count,
                                                    std::function<bool(std::size_t)> check,
                                                    std::vector<std::size_t> order,
                                                    std::size_t claim) {
  auto list = std::make_shared<List>();
  list->check_ = std::move(check);
  list->order_ = std::move(order);
  list->claim_ = std::max<std::size_t>(claim, 1);
  list->verdicts_.assign(count, 0);
  std::size_t queued = 0;
  {
    const std::lock_guard lock(mutex_);
    lists_.push_back(list);
    queued = lists_.size();
  }
  queued_.notify_all();
  // The first list gets one thread, which starts the others: the thread that queues the lists
  // waits for no more than one start.
  if (queued == 1) start_thread(true);
  return list;
}

bool ChecksAhead::start_thread(bool starts_the_rest) {
  const std::lock_guard lock(threads_mutex_);
  if (threads_stopped_ || threads_.size() + 1 >= workers_) return false;
  const Status started = velka::start_thread([this, starts_the_rest] {
    threads_.emplace_back([this, starts_the_rest] {
      if (starts_the_rest) start_the_rest();
      serve(0);
    });
  });
  // Fewer threads only make the waits longer: `wait` runs what no thread has taken.
  return started.ok();
}

// Starts every thread still missing, one right after another. A thread just started can
// wait a long while for a processor (half a millisecond on a virtual machine whose idle
// processors sleep): started in a chain, each by the one before, the threads would add
// those waits up.
void ChecksAhead::start_the_rest() {
  while (start_thread(false)) {
  }
}

bool ChecksAhead::wait(List& list, std::atomic<std::size_t>& passed) {
  run_checks(list, &passed);
  std::size_t position = 0;
  while (list.finished_ < list.positions() && run_other_claim(position)) {
  }
  const auto spin_until = std::chrono::steady_clock::now() + spin_before_sleep;
  while (list.finished_ < list.positions() && std::chrono::steady_clock::now() < spin_until) {
    std::this_thread::yield();
  }
  std::unique_lock lock(mutex_);
  finished_.wait(lock, [&list] { return list.finished_ == list.positions(); });
  passed = list.passed_.load();
  return !cancel_;
}

// A check that throws fails: the stage then handles its item as one not in place.
bool ChecksAhead::passes(const List& list, std::size_t index) noexcept {
  try {
    return list.check_(index);
  } catch (const std::exception&) {
    return false;
  }
}

void ChecksAhead::serve(std::size_t position) {
  while (const std::shared_ptr<List> list = next_list(position)) run_checks(*list);
}

// The first list from `position` on with checks not yet taken; none once the queue ends.
std::shared_ptr<ChecksAhead::List> ChecksAhead::next_list(std::size_t& position) {
  const auto spin_until = std::chrono::steady_clock::now() + spin_before_sleep;
  std::unique_lock lock(mutex_);
  while (true) {
    if (std::shared_ptr<List> list = first_untaken(position)) return list;
    if (ending_) return nullptr;
    if (std::chrono::steady_clock::now() < spin_until) {
      lock.unlock();
      std::this_thread::yield();
      lock.lock();
      continue;
    }
    queued_.wait(lock);
  }
}

// With `mutex_` held.
std::shared_ptr<ChecksAhead::List> ChecksAhead::first_untaken(std::size_t& position) const {
  for (; position < lists_.size(); ++position) {
    if (lists_[position]->next_ < lists_[position]->positions()) return lists_[position];
  }
  return nullptr;
}

// A wait whose list's last checks are under way on other threads takes the next turn of the
// queue meanwhile rather than sleep: one claim, so that it is soon back.
bool ChecksAhead::run_other_claim(std::size_t& position) {
  std::shared_ptr<List> other;
  {
    const std::lock_guard lock(mutex_);
    other = first_untaken(position);
  }
  if (other) (void)run_claim(*other, nullptr);
  return other != nullptr;
}

void ChecksAhead::run_checks(List& list, std::atomic<std::size_t>* passed_so_far) {
  while (run_claim(list, passed_so_far)) {
  }
}

// Runs the next `claim_` checks of `list` not yet taken; false when none was left.
bool ChecksAhead::run_claim(List& list, std::atomic<std::size_t>* passed_so_far) {
  const std::optional<Claim> claim = take_claim(list);
  if (claim) run_claimed(*claim, passed_so_far);
  return claim.has_value();
}

// The next `claim_` checks of `list`, taken; none when none was left.
std::optional<ChecksAhead::Claim> ChecksAhead::take_claim(List& list) {
  const std::size_t count = list.positions();
  const std::size_t start = list.next_.fetch_add(list.claim_);
  if (start >= count) return std::nullopt;
  return Claim{.list = &list, .start = start, .end = std::min(start + list.claim_, count)};
}

void ChecksAhead::run_claimed(const Claim& claim, std::atomic<std::size_t>* passed_so_far) {
  List& list = *claim.list;
  std::size_t passed = 0;
  for (std::size_t position = claim.start; position < claim.end; ++position) {
    const std::size_t index = list.order_.empty() ? position : list.order_[position];
    const bool verdict = !cancel_ && !abandoned_ && passes(list, index);
    list.verdicts_[index] = verdict ? 1 : 0;
    passed += verdict ? 1 : 0;
  }
  const std::size_t passed_now = list.passed_ += passed;
  if (passed_so_far != nullptr) *passed_so_far = passed_now;
  if ((list.finished_ += claim.end - claim.start) == list.positions()) {
    const std::lock_guard lock(mutex_);
    finished_.notify_all();
  }
}

}  // namespace velka
