#pragma once

#include <filesystem>
#include <optional>
#include <utility>

#include "platform/owned_handle.h"
#include "util/result.h"

namespace velka::platform {

// An exclusive hold on a lock file for the life of this value. Holding the open file is
// the lock: a crashed or killed holder releases it, and a leftover file blocks nobody.
// Another hold on the same file fails also within one process. Child processes never
// inherit it. On Windows the file is opened with share mode 0, so no other handle to it can
// be opened while the lock is held.
class InstanceLock {
 public:
  // Opens (creating when absent, never truncating) and locks the file; none when another
  // holder has it or the file cannot be opened for any reason. Only a regular file is
  // locked: a link at its name, a pipe, a device or a socket is an error, met without
  // waiting.
  static std::optional<InstanceLock> acquire(const std::filesystem::path& file);
  // The same, telling the two apart: none when another holder has it, the system's text
  // when the file cannot be opened or locked.
  static Result<std::optional<InstanceLock>> try_acquire(const std::filesystem::path& file);

 private:
  explicit InstanceLock(OwnedHandle file) : file_(std::move(file)) {}
  OwnedHandle file_;
};

}  // namespace velka::platform
