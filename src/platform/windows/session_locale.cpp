/*
 * Names the session's locale from the user's default UI language id.
 */
#include "platform/session_locale.h"

#include <windows.h>

#include "platform/windows/system_texts.h"

namespace velka::platform {

std::string session_locale_name() {
  return locale_name_of_ui_language(::GetUserDefaultUILanguage());
}

}  // namespace velka::platform
