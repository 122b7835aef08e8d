/*
 * Linux forms of the environment helpers: setenv that overwrites, unsetenv, and /dev/null.
 */
#include "harness/environment_variables.h"

#include <stdlib.h>

namespace velka::test {

void set_environment_variable(const std::string& name, const std::string& value) {
  ::setenv(name.c_str(), value.c_str(), 1);
}

void unset_environment_variable(const std::string& name) { ::unsetenv(name.c_str()); }

const char* null_device() { return "/dev/null"; }

}  // namespace velka::test
