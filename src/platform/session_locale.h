#pragma once

#include <string>

namespace velka::platform {

// The locale name the user's session asks for (for example "de_DE.UTF-8"), read as plain
// text from LC_ALL, LC_MESSAGES and LANG, first non-empty; empty when none is set. The
// process locale is never changed: a decimal comma would corrupt numbers the launcher writes.
// On Windows the user's default UI language named the same way by its primary language
// ("de", "en", and "en_GB" for British English); empty for a language the launcher lacks.
std::string session_locale_name();

}  // namespace velka::platform
