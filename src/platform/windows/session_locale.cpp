#include "platform/session_locale.h"

#include <windows.h>

#include <array>
#include <utility>

namespace velka::platform {

// The user's default UI language by its primary language, the low 10 bits of its id; the
// launcher's languages are told apart by language alone, British English aside.
std::string session_locale_name() {
  const LANGID language = ::GetUserDefaultUILanguage();
  if (language == MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_UK)) return "en_GB";
  constexpr std::array<std::pair<WORD, const char*>, 8> names = {{
      {LANG_GERMAN, "de"},
      {LANG_ENGLISH, "en"},
      {LANG_SPANISH, "es"},
      {LANG_FRENCH, "fr"},
      {LANG_DUTCH, "nl"},
      {LANG_PORTUGUESE, "pt"},
      {LANG_RUSSIAN, "ru"},
      {LANG_UKRAINIAN, "uk"},
  }};
  for (const auto& [primary, name] : names) {
    if (PRIMARYLANGID(language) == primary) return name;
  }
  return {};
}

}  // namespace velka::platform
