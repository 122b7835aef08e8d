#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>

namespace velka {

// The progress of one install job, shared by the job's thread, the fetch workers and the
// window or command line that reads it. Created anew for each job.
class InstallProgress {
 public:
  void set_stage(std::string text) {
    const std::lock_guard lock(stage_mutex_);
    stage_ = std::move(text);
  }
  std::string stage() const {
    const std::lock_guard lock(stage_mutex_);
    return stage_;
  }

 private:
  mutable std::mutex stage_mutex_;
  std::string stage_;

 public:
  std::atomic<std::size_t> done = 0;             // files finished in the current batch
  std::atomic<std::size_t> total = 0;            // files in the current batch
  std::atomic<std::uint64_t> bytes_written = 0;  // copied or downloaded in the whole job
  std::atomic<bool> finished = false;            // the job has returned its result
  std::atomic<bool> cancel = false;              // asks the job to stop
};

}  // namespace velka
