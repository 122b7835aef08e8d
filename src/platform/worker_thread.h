#pragma once

#include <functional>
#include <memory>

namespace velka::platform {

// A thread for short work that needs little stack, such as the file checks an install starts
// several threads for and ends again. Its stack is the size every thread has on Windows: the
// eight megabytes Linux gives by default are more than the C library keeps for reuse when
// several threads end, so each start and end would map and unmap a stack of its own.
// Joined when it goes.
class WorkerThread {
 public:
  // Runs `work` on a new thread; throws std::system_error when none can be started.
  explicit WorkerThread(std::function<void()> work);
  ~WorkerThread();
  WorkerThread(WorkerThread&& other) noexcept;
  WorkerThread(const WorkerThread&) = delete;
  WorkerThread& operator=(const WorkerThread&) = delete;
  WorkerThread& operator=(WorkerThread&&) = delete;

 private:
  struct Running;
  std::unique_ptr<Running> running_;
};

}  // namespace velka::platform
