#include "platform/session_locale.h"

#include <cstdlib>

namespace velka::platform {

std::string session_locale_name() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return value;
  }
  return {};
}

}  // namespace velka::platform
