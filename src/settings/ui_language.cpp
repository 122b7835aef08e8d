#include "settings/ui_language.h"

#include "platform/session_locale.h"
#include "settings/config.h"

namespace velka {
namespace {

struct LanguageNames {
  std::string_view code;
  std::string_view display_name;
};

constexpr std::array<LanguageNames, 9> language_names = {{
    {"en_us", "English (US)"},
    {"en_gb", "English (UK)"},
    {"de_de", "Deutsch"},
    {"nl_nl", "Nederlands"},
    {"fr_fr", "Français"},
    {"es_es", "Español"},
    {"pt_pt", "Português"},
    {"ru_ru", "Русский"},
    {"uk_ua", "Українська"},
}};

std::optional<UiLanguage> exact_code(std::string_view code) {
  for (UiLanguage language : all_ui_languages) {
    if (language_code(language) == code) return language;
  }
  return std::nullopt;
}

}  // namespace

std::string_view language_code(UiLanguage language) {
  return language_names[static_cast<std::size_t>(language)].code;
}

std::string_view language_display_name(UiLanguage language) {
  return language_names[static_cast<std::size_t>(language)].display_name;
}

UiLanguage language_index(std::string_view code) {
  return exact_code(code).value_or(UiLanguage::en_us);
}

bool is_cyrillic(UiLanguage language) {
  return language == UiLanguage::ru_ru || language == UiLanguage::uk_ua;
}

UiLanguage ui_language_from_locale(std::string_view locale_name) {
  // "language[_territory][.codeset][@modifier]"
  const auto name = locale_name.substr(0, locale_name.find_first_of(".@"));
  const auto separator = name.find('_');
  const auto language = name.substr(0, separator);
  const auto territory =
      separator == std::string_view::npos ? std::string_view() : name.substr(separator + 1);

  if (language == "en") return territory == "GB" ? UiLanguage::en_gb : UiLanguage::en_us;
  constexpr std::array<std::pair<std::string_view, UiLanguage>, 7> by_language = {{
      {"de", UiLanguage::de_de},
      {"nl", UiLanguage::nl_nl},
      {"fr", UiLanguage::fr_fr},
      {"es", UiLanguage::es_es},
      {"pt", UiLanguage::pt_pt},
      {"ru", UiLanguage::ru_ru},
      {"uk", UiLanguage::uk_ua},
  }};
  for (const auto& [prefix, ui_language] : by_language) {
    if (language == prefix) return ui_language;
  }
  return UiLanguage::en_us;
}

UiLanguage windows_ui_language() {
  return ui_language_from_locale(platform::session_locale_name());
}

LanguageChoice choose_ui_language(Config& config, const std::optional<std::string>& game_lang,
                                  UiLanguage session_language) {
  UiLanguage chosen = session_language;
  if (auto from_game = game_lang ? exact_code(*game_lang) : std::nullopt) {
    chosen = *from_game;
  } else if (!config.language.empty()) {
    chosen = language_index(config.language);
  }
  config.language = std::string(language_code(chosen));
  return {chosen, is_cyrillic(chosen)};
}

}  // namespace velka
