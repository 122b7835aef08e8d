#pragma once

#include <cstdint>
#include <utility>

namespace velka::platform {

// A handle of this process to an open file, pipe or process: a file descriptor on Linux, a
// HANDLE on Windows. Closed when this value goes away; `none` holds nothing.
class OwnedHandle {
 public:
  using Native = std::intptr_t;
  static constexpr Native none = -1;

  OwnedHandle() = default;
  explicit OwnedHandle(Native native) : native_(native) {}
  OwnedHandle(OwnedHandle&& other) noexcept : native_(std::exchange(other.native_, none)) {}
  OwnedHandle& operator=(OwnedHandle&& other) noexcept {
    if (this != &other) reset(std::exchange(other.native_, none));
    return *this;
  }
  OwnedHandle(const OwnedHandle&) = delete;
  OwnedHandle& operator=(const OwnedHandle&) = delete;
  ~OwnedHandle() { reset(); }

  Native get() const { return native_; }
  explicit operator bool() const { return native_ != none; }
  void reset(Native native = none) {
    if (native_ != none) close_native(native_);
    native_ = native;
  }

 private:
  static void close_native(Native native);  // the system's own close
  Native native_ = none;
};

}  // namespace velka::platform
