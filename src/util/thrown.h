#pragma once

#include <exception>
#include <string>
#include <utility>

#include "util/result.h"

namespace velka {

// What a caught exception says, for an error text: "out of memory" for an allocation
// failure, whose own text names no cause a player knows; the text of any other
// std::exception; "unknown error" for anything else.
std::string thrown_text(const std::exception_ptr& thrown);

// Calls `body`, which gives a Status, where an exception must not end the process (a
// thread's body): an exception out of it becomes its failure, `describe(thrown_text)`.
template <typename Body, typename Describe>
Status failure_on_throw(Body&& body, Describe&& describe) {
  try {
    return std::forward<Body>(body)();
  } catch (...) {
    return Error{std::forward<Describe>(describe)(thrown_text(std::current_exception()))};
  }
}

}  // namespace velka
