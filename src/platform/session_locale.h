#pragma once

#include <string>

namespace velka::platform {

// The locale name the user's session asks for (for example "de_DE.UTF-8"), read as plain
// text from LC_ALL, LC_MESSAGES and LANG, first non-empty; empty when none is set. The
// process locale is never changed: a decimal comma would corrupt numbers the launcher writes.
std::string session_locale_name();

}  // namespace velka::platform
