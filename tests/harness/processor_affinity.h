#pragma once

#include <functional>

namespace velka::test {

// While it lives, this test runs on one processor only, as a program that a tool or the
// player pinned to some processors does; the former choice comes back at its end. On Linux
// the choice is the calling thread's (and its new threads'), on Windows the process's.
class OneProcessorAffinity {
 public:
  OneProcessorAffinity();
  ~OneProcessorAffinity() {
    if (restore_) restore_();
  }
  OneProcessorAffinity(const OneProcessorAffinity&) = delete;
  OneProcessorAffinity& operator=(const OneProcessorAffinity&) = delete;

  // False when the system refused the change.
  bool applied() const { return static_cast<bool>(restore_); }

 private:
  std::function<void()> restore_;
};

}  // namespace velka::test
