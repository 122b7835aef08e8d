#pragma once

#include <nlohmann/json_fwd.hpp>

#include <string_view>

#include "platform/platform_values.h"

namespace velka {

// The os name that rules match on the system this build runs on.
inline std::string_view rules_os_name() { return platform::platform_values().rules_os_name; }

// Whether the entry that `rules` guards applies on the system named `os_name`. Anything but
// a list (a missing `rules` is passed as null) allows; an empty list does not. Otherwise the
// last rule that is not ignored decides, and denies when every rule is ignored: a rule is
// ignored when its `os` names another system or holds an `arch`, or when it has `features`.
bool rules_allow(const nlohmann::json& rules, std::string_view os_name = rules_os_name());

}  // namespace velka
