#include "platform/worker_thread.h"

#include <thread>

namespace velka::platform {

// Every thread here has the small stack already.
struct WorkerThread::Running {
  std::jthread thread;
};

WorkerThread::WorkerThread(std::function<void()> work)
    : running_(std::make_unique<Running>(Running{.thread = std::jthread(std::move(work))})) {}

WorkerThread::~WorkerThread() = default;

WorkerThread::WorkerThread(WorkerThread&& other) noexcept = default;

}  // namespace velka::platform
