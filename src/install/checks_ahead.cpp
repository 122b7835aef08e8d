#include "install/checks_ahead.h"

#include <algorithm>
#include <exception>
#include <system_error>

namespace velka {

ChecksAhead::ChecksAhead(std::size_t workers, const std::atomic<bool>& cancel)
    : cancel_(cancel), workers_(workers) {}

ChecksAhead::~ChecksAhead() {
  abandoned_ = true;
  end();
  threads_.clear();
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
  {
    const std::lock_guard lock(mutex_);
    lists_.push_back(list);
  }
  queued_.notify_all();
  // Only now: the first thread takes the first list while the others are still being made.
  if (!started_.exchange(true)) start_threads();
  return list;
}

void ChecksAhead::start_threads() {
  try {
    while (threads_.size() + 1 < workers_) threads_.emplace_back([this] { serve(); });
  } catch (const std::system_error&) {
    // Fewer threads only make the waits longer: `wait` runs what no thread has taken.
  }
}

bool ChecksAhead::wait(List& list, std::atomic<std::size_t>& passed) {
  run_checks(list, &passed);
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

void ChecksAhead::serve() {
  std::size_t position = 0;
  while (const std::shared_ptr<List> list = next_list(position)) run_checks(*list);
}

// The first list from `position` on with checks not yet taken; none once the queue ends.
std::shared_ptr<ChecksAhead::List> ChecksAhead::next_list(std::size_t& position) {
  std::unique_lock lock(mutex_);
  while (true) {
    for (; position < lists_.size(); ++position) {
      if (lists_[position]->next_ < lists_[position]->positions()) return lists_[position];
    }
    if (ending_) return nullptr;
    queued_.wait(lock);
  }
}

void ChecksAhead::run_checks(List& list, std::atomic<std::size_t>* passed_so_far) {
  const std::size_t count = list.positions();
  while (true) {
    const std::size_t start = list.next_.fetch_add(list.claim_);
    if (start >= count) return;
    const std::size_t end = std::min(start + list.claim_, count);
    std::size_t passed = 0;
    for (std::size_t position = start; position < end; ++position) {
      const std::size_t index = list.order_.empty() ? position : list.order_[position];
      const bool verdict = !cancel_ && !abandoned_ && passes(list, index);
      list.verdicts_[index] = verdict ? 1 : 0;
      passed += verdict ? 1 : 0;
    }
    const std::size_t passed_now = list.passed_ += passed;
    if (passed_so_far != nullptr) *passed_so_far = passed_now;
    if ((list.finished_ += end - start) == count) {
      const std::lock_guard lock(mutex_);
      finished_.notify_all();
    }
  }
}

}  // namespace velka
