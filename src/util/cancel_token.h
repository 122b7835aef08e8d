#pragma once

#include <atomic>
#include <memory>

namespace velka {

// A flag shared by a background job and its owner: the owner cancels, the job's loops and
// network transfers notice and stop early. Copies share one flag.
class CancelToken {
 public:
  CancelToken() : flag_(std::make_shared<std::atomic<bool>>(false)) {}

  void cancel() const { flag_->store(true, std::memory_order_relaxed); }
  bool cancelled() const { return flag_->load(std::memory_order_relaxed); }

 private:
  std::shared_ptr<std::atomic<bool>> flag_;
};

}  // namespace velka
