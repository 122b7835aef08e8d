#include "install/fetcher_workers.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <system_error>

namespace velka {

struct FetchWorkers::Shared {
  std::mutex mutex;
  std::condition_variable wake;      // a worker waits here for a run or the end
  std::condition_variable finished;  // `run` waits here for the last worker's run
  const std::function<void()>* work = nullptr;
  std::size_t unclaimed = 0;  // runs of `work` that no worker has taken yet
  std::size_t running = 0;    // runs taken and not yet returned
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
    try {
      threads_.emplace_back([shared = shared_.get()] { serve(*shared); });
    } catch (const std::system_error& error) {
      return fail("cannot start a download worker: {}", error.what());
    }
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
  work();
  std::unique_lock lock(shared_->mutex);
  // Once the calling thread's run has returned, every item has been taken: a worker that has
  // not woken yet would find nothing left, so it is not waited for.
  shared_->unclaimed = 0;
  shared_->finished.wait(lock, [this] { return shared_->running == 0; });
  shared_->work = nullptr;
  return started;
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
    work();
    lock.lock();
    if (--shared.running == 0) shared.finished.notify_one();
  }
}

}  // namespace velka
