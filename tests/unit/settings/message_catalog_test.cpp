#include "settings/message_catalog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "util/unicode.h"

namespace velka {
namespace {

std::size_t count_slots(std::string_view text) {
  std::size_t slots = 0;
  for (auto at = text.find("{}"); at != std::string_view::npos; at = text.find("{}", at + 2)) {
    ++slots;
  }
  return slots;
}

TEST(MessageCatalog, EveryLanguageHasEveryMessageWithTheSameSlots) {
  for (std::size_t i = 0; i < message_count; ++i) {
    const auto id = static_cast<MessageId>(i);
    const std::size_t english_slots = count_slots(tr(UiLanguage::en_us, id));
    for (UiLanguage language : all_ui_languages) {
      const std::string_view text = tr(language, id);
      EXPECT_FALSE(text.empty()) << "message " << i << " in " << language_code(language);
      EXPECT_EQ(count_slots(text), english_slots)
          << "message " << i << " in " << language_code(language) << ": " << text;
      EXPECT_TRUE(is_valid_utf8(text)) << i;
      EXPECT_EQ(text.find_first_of("\r\n"), std::string_view::npos) << i;
    }
  }
}

TEST(MessageCatalog, MessageCharactersHoldEveryCharacterOfEveryMessageOnce) {
  const std::u16string& characters = message_characters();
  EXPECT_EQ(std::adjacent_find(characters.begin(), characters.end(), std::greater_equal<>()),
            characters.end())
      << "strictly ascending";
  for (std::size_t i = 0; i < message_count; ++i) {
    for (UiLanguage language : all_ui_languages) {
      for (const char32_t c : code_points(tr(language, static_cast<MessageId>(i)))) {
        EXPECT_TRUE(std::binary_search(characters.begin(), characters.end(), c))
            << "U+" << std::hex << static_cast<std::uint32_t>(c) << " of message " << std::dec
            << i << " in " << language_code(language);
      }
    }
  }
}

TEST(MessageCatalog, BothEnglishVariantsShareOneText) {
  for (std::size_t i = 0; i < message_count; ++i) {
    const auto id = static_cast<MessageId>(i);
    EXPECT_EQ(tr(UiLanguage::en_gb, id).data(), tr(UiLanguage::en_us, id).data());
  }
  EXPECT_EQ(tr(UiLanguage::en_us, MessageId::launch), "LAUNCH");
  EXPECT_EQ(tr(UiLanguage::en_us, MessageId::esc_to_cancel), "ESC to cancel");
}

TEST(MessageCatalog, TranslationsPlaceTheirSlotsAndUnitsThemselves) {
  const std::vector<std::tuple<UiLanguage, MessageId, std::string_view>> cases = {
      {UiLanguage::de_de, MessageId::launch, "STARTEN"},
      {UiLanguage::fr_fr, MessageId::ready_java_memory, "prêt   Java {}   {} Mo"},
      {UiLanguage::uk_ua, MessageId::ready_java_memory, "готово   Java {}   {} МБ"},
      {UiLanguage::ru_ru, MessageId::install_progress, "{} из {} файлов, записано {}"},
      {UiLanguage::fr_fr, MessageId::esc_to_cancel, "ÉCHAP pour annuler"},
  };
  for (const auto& [language, id, expected] : cases) {
    EXPECT_EQ(tr(language, id), expected);
  }
  EXPECT_EQ(tr_args(UiLanguage::ru_ru, MessageId::install_progress, {"3", "10", "2 МБ"}),
            "3 из 10 файлов, записано 2 МБ");
}

TEST(MessageCatalog, ArgumentsFillTheFirstSlotLeftEachTime) {
  const auto progress = MessageId::install_progress;  // "{} of {} files, {} written"
  EXPECT_EQ(tr_args(UiLanguage::en_us, progress, {"3", "10", "2 MB"}),
            "3 of 10 files, 2 MB written");
  EXPECT_EQ(tr_args(UiLanguage::en_us, progress, {"3", "10"}), "3 of 10 files, {} written");
  EXPECT_EQ(tr_args(UiLanguage::en_us, progress, {"3", "10", "2 MB", "extra"}),
            "3 of 10 files, 2 MB written");
  EXPECT_EQ(tr_args(UiLanguage::en_us, progress, {"a{}b", "X", "Y"}),
            "aXb of Y files, {} written");
  EXPECT_EQ(tr_args(UiLanguage::en_us, MessageId::launch, {"ignored"}), "LAUNCH");
}

}  // namespace
}  // namespace velka
