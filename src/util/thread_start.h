#pragma once

#include <new>
#include <system_error>
#include <utility>

#include "util/result.h"

namespace velka {

// Calls `start`, which starts a thread (constructs a std::thread, or a thread type started
// alike, where it keeps it); the system's reason when it has no thread to give. A thread's
// constructor throws then, and an exception that leaves a thread's body, or the program's
// main thread, ends the whole process: the step that wanted the thread gets the reason as
// its error instead. `start` changes nothing when it throws, as a constructor or an
// emplace_back does not.
template <typename Start>
Status start_thread(Start&& start) {
  try {
    std::forward<Start>(start)();
  } catch (const std::system_error& error) {
    return Error{error.code().message()};
  } catch (const std::bad_alloc&) {
    return Error{"out of memory"};
  }
  return {};
}

}  // namespace velka
