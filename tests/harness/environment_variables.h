#pragma once

#include <string>

namespace velka::test {

// Sets or removes a variable in this test process's own environment.
void set_environment_variable(const std::string& name, const std::string& value);
void unset_environment_variable(const std::string& name);

// The file that takes any output and keeps none: /dev/null, NUL on Windows.
const char* null_device();

}  // namespace velka::test
