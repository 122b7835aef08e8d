#pragma once

#include <filesystem>
#include <optional>

#include "util/result.h"

namespace velka::platform {

// An exclusive hold on a lock file for the life of this value. Holding the open file is
// the lock: a crashed or killed holder releases it, and a leftover file blocks nobody.
// Another hold on the same file fails also within one process. Child processes never
// inherit it.
class InstanceLock {
 public:
  // Opens (creating when absent, never truncating) and locks the file; none when another
  // holder has it or the file cannot be opened for any reason.
  static std::optional<InstanceLock> acquire(const std::filesystem::path& file);
  // The same, telling the two apart: none when another holder has it, the system's text
  // when the file cannot be opened or locked.
  static Result<std::optional<InstanceLock>> try_acquire(const std::filesystem::path& file);

  InstanceLock(InstanceLock&& other) noexcept;
  InstanceLock& operator=(InstanceLock&& other) noexcept;
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;
  ~InstanceLock();

 private:
  explicit InstanceLock(int descriptor) : descriptor_(descriptor) {}
  int descriptor_ = -1;
};

}  // namespace velka::platform
