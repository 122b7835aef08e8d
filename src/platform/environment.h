#pragma once

#include <optional>
#include <string>

namespace velka::platform {

// The variable's value when it is set and valid UTF-8; a value that is not valid UTF-8
// counts as unset, as the launcher only works with Unicode text.
std::optional<std::string> env_text(const char* name);

// True when the variable is set at all, even to an empty or non-UTF-8 value.
bool env_is_set(const char* name);

}  // namespace velka::platform
