#include "harness/system_values.h"

#include <iostream>

namespace velka::test {

bool case_left_out(std::string_view name, const std::optional<std::string>& reason) {
  if (!reason) return false;
  std::cout << "left out: " << name << ": " << *reason << '\n';
  return true;
}

}  // namespace velka::test
