#include "settings/message_catalog.h"

#include <set>

#include "settings/messages/message_columns.h"
#include "util/unicode.h"

namespace velka {
namespace {

const MessageColumn& column_for(UiLanguage language) {
  switch (language) {
    case UiLanguage::en_us:
    case UiLanguage::en_gb:
      return english_messages;
    case UiLanguage::de_de:
      return german_messages;
    case UiLanguage::nl_nl:
      return dutch_messages;
    case UiLanguage::fr_fr:
      return french_messages;
    case UiLanguage::es_es:
      return spanish_messages;
    case UiLanguage::pt_pt:
      return portuguese_messages;
    case UiLanguage::ru_ru:
      return russian_messages;
    case UiLanguage::uk_ua:
      return ukrainian_messages;
  }
  return english_messages;
}

}  // namespace

std::string_view tr(UiLanguage language, MessageId id) {
  return column_for(language)[static_cast<std::size_t>(id)];
}

const std::u16string& message_characters() {
  static const std::u16string characters = [] {
    std::set<char16_t> found;
    for (const UiLanguage language : all_ui_languages) {
      for (std::size_t id = 0; id < message_count; ++id) {
        for (const char32_t c : code_points(tr(language, static_cast<MessageId>(id)))) {
          if (c <= 0xFFFF) found.insert(static_cast<char16_t>(c));
        }
      }
    }
    return std::u16string(found.begin(), found.end());
  }();
  return characters;
}

std::string tr_args(UiLanguage language, MessageId id,
                    std::initializer_list<std::string_view> args) {
  std::string text(tr(language, id));
  for (std::string_view argument : args) {
    const auto slot = text.find("{}");
    if (slot == std::string::npos) break;
    text.replace(slot, 2, argument);
  }
  return text;
}

}  // namespace velka
