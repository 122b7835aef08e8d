#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velka {

struct Config;

// The nine languages of the window, in catalog order.
enum class UiLanguage : std::uint8_t {
  en_us = 0,
  en_gb = 1,
  de_de = 2,
  nl_nl = 3,
  fr_fr = 4,
  es_es = 5,
  pt_pt = 6,
  ru_ru = 7,
  uk_ua = 8,
};

inline constexpr std::array<UiLanguage, 9> all_ui_languages = {
    UiLanguage::en_us, UiLanguage::en_gb, UiLanguage::de_de, UiLanguage::nl_nl, UiLanguage::fr_fr,
    UiLanguage::es_es, UiLanguage::pt_pt, UiLanguage::ru_ru, UiLanguage::uk_ua};

// The code stored in the settings and in the game's options ("de_de").
std::string_view language_code(UiLanguage language);

// The name the language picker shows, in the language itself ("Deutsch").
std::string_view language_display_name(UiLanguage language);

// The language whose code is exactly `code`; English (US) for any other text.
UiLanguage language_index(std::string_view code);

// Russian and Ukrainian need the Cyrillic font order.
bool is_cyrillic(UiLanguage language);

// The language a locale name asks for ("en_GB.UTF-8" is English (UK), "pt_BR" Portuguese);
// English (US) for any language the window does not speak.
UiLanguage ui_language_from_locale(std::string_view locale_name);

// The display language of the user's desktop session.
UiLanguage windows_ui_language();

struct LanguageChoice {
  UiLanguage language;
  bool cyrillic;
};

// Picks the window's language: the game's own `lang` option when it is one of the nine
// codes, else the settings' language when set, else the session's. Stores the chosen code
// in the record (not saved here).
LanguageChoice choose_ui_language(Config& config, const std::optional<std::string>& game_lang,
                                  UiLanguage session_language);

}  // namespace velka
