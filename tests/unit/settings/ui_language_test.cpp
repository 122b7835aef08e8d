#include "settings/ui_language.h"

#include <gtest/gtest.h>

#include "settings/config.h"

namespace velka {
namespace {

TEST(UiLanguage, CodesMapBothWaysAndAnythingElseIsEnglish) {
  for (UiLanguage language : all_ui_languages) {
    EXPECT_EQ(language_index(language_code(language)), language);
  }
  for (const char* other : {"", "FR_FR", "fr_FR", "fr", "zh_cn", "de_de "}) {
    EXPECT_EQ(language_index(other), UiLanguage::en_us) << other;
  }
  EXPECT_EQ(language_display_name(UiLanguage::uk_ua), "Українська");
}

TEST(UiLanguage, SessionLocaleNamesPickTheLanguage) {
  const std::vector<std::pair<std::string, UiLanguage>> cases = {
      {"en_GB.UTF-8", UiLanguage::en_gb},  {"en_AU.UTF-8", UiLanguage::en_us},
      {"en_CA", UiLanguage::en_us},        {"en", UiLanguage::en_us},
      {"pt_BR.UTF-8", UiLanguage::pt_pt},  {"es_MX", UiLanguage::es_es},
      {"de_AT@euro", UiLanguage::de_de},   {"nl_BE.UTF-8", UiLanguage::nl_nl},
      {"fr_CA.UTF-8", UiLanguage::fr_fr},  {"ru_RU.UTF-8", UiLanguage::ru_ru},
      {"uk_UA.UTF-8", UiLanguage::uk_ua},  {"ja_JP.UTF-8", UiLanguage::en_us},
      {"C", UiLanguage::en_us},            {"POSIX", UiLanguage::en_us},
      {"C.UTF-8", UiLanguage::en_us},      {"", UiLanguage::en_us},
  };
  for (const auto& [locale, expected] : cases) {
    EXPECT_EQ(ui_language_from_locale(locale), expected) << locale;
  }
}

TEST(UiLanguage, ChoiceOrderIsGameOptionThenSettingsThenSession) {
  struct Case {
    std::optional<std::string> game_lang;
    std::string settings_language;
    UiLanguage expected;
  };
  const std::vector<Case> cases = {
      {"de_de", "fr_fr", UiLanguage::de_de},
      {"zh_cn", "fr_fr", UiLanguage::fr_fr},
      {"DE_DE", "", UiLanguage::nl_nl},
      {std::nullopt, "FR_FR", UiLanguage::en_us},
      {std::nullopt, "", UiLanguage::nl_nl},
      {"", " ", UiLanguage::en_us},
  };
  for (const auto& test_case : cases) {
    Config config = default_config();
    config.language = test_case.settings_language;
    const LanguageChoice choice =
        choose_ui_language(config, test_case.game_lang, UiLanguage::nl_nl);
    EXPECT_EQ(choice.language, test_case.expected) << test_case.settings_language;
    EXPECT_EQ(config.language, language_code(test_case.expected));
  }
}

TEST(UiLanguage, OnlyRussianAndUkrainianAreCyrillic) {
  Config config = default_config();
  EXPECT_TRUE(choose_ui_language(config, "uk_ua", UiLanguage::en_us).cyrillic);
  EXPECT_TRUE(choose_ui_language(config, "ru_ru", UiLanguage::en_us).cyrillic);
  EXPECT_FALSE(choose_ui_language(config, "de_de", UiLanguage::en_us).cyrillic);
}

}  // namespace
}  // namespace velka
