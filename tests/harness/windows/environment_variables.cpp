#include "harness/environment_variables.h"

#include <stdlib.h>

namespace velka::test {

void set_environment_variable(const std::string& name, const std::string& value) {
  ::_putenv_s(name.c_str(), value.c_str());
}

// An empty value removes the variable on Windows.
void unset_environment_variable(const std::string& name) { ::_putenv_s(name.c_str(), ""); }

const char* null_device() { return "NUL"; }

}  // namespace velka::test
