#include "install/fetcher_workers.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <utility>

#include "util/thread_start.h"
#include "util/thrown.h"

namespace velka {

struct FetchWorkers::Shared {
  std::mutex mutex;
  std::condition_variable wake;      // a worker waits here for a run or the end
  std::condition_variable finished;  // `run` waits here for the last worker's run
  const std::function<void()>* work = nullptr;
  std::size_t unclaimed = 0;  // runs of `work` that no worker has taken yet
  std::size_t running = 0;    // runs taken and not yet returned
  std::exception_ptr thrown;  // the first throw of a run of the current call
  bool ending = false;
};

FetchWorkers::FetchWorkers() : shared_(std::make_unique<Shared>()) {}

FetchWorkers::~FetchWorkers() {
  {
    const std::lock_guard lock(shared_->mutex);
    shared_->ending = true;
  }
  shared_->wake.notify_all();
  threads_.clear();  // joins them while `shared_` still exists
}

Status FetchWorkers::start_workers(std::size_t count) {
  while (threads_.size() < count) {
    const Status started = start_thread(
        [this] { threads_.emplace_back([shared = shared_.get()] { serve(*shared); }); });
    if (!started) return fail("cannot start a download worker: {}", started.error());
  }
  return {};
}

Status FetchWorkers::run(std::size_t count, const std::function<void()>& work) {
  const Status started = start_workers(count > 0 ? count - 1 : 0);
  const std::size_t helpers = std::min(count > 0 ? count - 1 : 0, threads_.size());
  {
    const std::lock_guard lock(shared_->mutex);
    shared_->work = &work;
    shared_->unclaimed = helpers;
  }
  shared_->wake.notify_all();
  run_share(*shared_, work);
  std::unique_lock lock(shared_->mutex);
  // Once the calling thread's run has returned, every item has been taken: a worker that has
  // not woken yet would find nothing left, so it is not waited for.
  shared_->unclaimed = 0;
  shared_->finished.wait(lock, [this] { return shared_->running == 0; });
  shared_->work = nullptr;
  const std::exception_ptr thrown = std::exchange(shared_->thrown, nullptr);
  lock.unlock();
  if (thrown) return fail("the fetch stopped: {}", thrown_text(thrown));
  return started;
}

// An exception must leave neither a worker, where it would end the process, nor the calling
// thread's run, which would end the call while the workers still use the batch.
void FetchWorkers::run_share(Shared& shared, const std::function<void()>& work) noexcept {
  try {
    work();
  } catch (...) {
    const std::lock_guard lock(shared.mutex);
    if (!shared.thrown) shared.thrown = std::current_exception();
  }
}

void FetchWorkers::serve(Shared& shared) {
  std::unique_lock lock(shared.mutex);
  while (true) {
    shared.wake.wait(lock, [&shared] { return shared.ending || shared.unclaimed > 0; });
    if (shared.ending) return;
    --shared.unclaimed;
    ++shared.running;
    const std::function<void()>& work = *shared.work;
    lock.unlock();
    run_share(shared, work);
    lock.lock();
    if (--shared.running == 0) shared.finished.notify_one();
  }
}

}  // namespace velka
