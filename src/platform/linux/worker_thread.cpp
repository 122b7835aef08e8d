#include "platform/worker_thread.h"

#include <pthread.h>

#include <system_error>

namespace velka::platform {
namespace {

// Windows' default: the size the same work is known to run in there.
constexpr std::size_t kStackSize = 1024 * 1024;

class ThreadAttributes {
 public:
  ThreadAttributes() {
    pthread_attr_init(&attributes_);
    pthread_attr_setstacksize(&attributes_, kStackSize);
  }
  ~ThreadAttributes() { pthread_attr_destroy(&attributes_); }
  ThreadAttributes(const ThreadAttributes&) = delete;
  ThreadAttributes& operator=(const ThreadAttributes&) = delete;
  const pthread_attr_t* get() const { return &attributes_; }

 private:
  pthread_attr_t attributes_{};
};

}  // namespace

struct WorkerThread::Running {
  std::function<void()> work;
  pthread_t thread{};
};

WorkerThread::WorkerThread(std::function<void()> work)
    : running_(std::make_unique<Running>(Running{.work = std::move(work), .thread = {}})) {
  const ThreadAttributes attributes;
  const auto run = [](void* running) -> void* {
    static_cast<Running*>(running)->work();
    return nullptr;
  };
  const int error = pthread_create(&running_->thread, attributes.get(), run, running_.get());
  if (error != 0) throw std::system_error(error, std::generic_category(), "pthread_create");
}

WorkerThread::~WorkerThread() {
  if (running_) pthread_join(running_->thread, nullptr);
}

WorkerThread::WorkerThread(WorkerThread&& other) noexcept = default;

}  // namespace velka::platform
