#include "harness/system_values.h"

#include <iostream>
#include <string>

#include "harness/report/test_notes.h"

namespace velka::test {

bool case_left_out(std::string_view name, const std::optional<std::string>& reason) {
  if (!reason) return false;
  std::cout << "left out: " << name << ": " << *reason << '\n';
  note_for_summary("left out", std::string(name) + ": " + *reason);
  return true;
}

}  // namespace velka::test
