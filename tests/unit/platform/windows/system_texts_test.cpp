#include "platform/windows/system_texts.h"

#include <gtest/gtest.h>

namespace velka::platform {
namespace {

struct ProductCase {
  std::string product;
  std::optional<std::string_view> build;
  std::string name;
};

TEST(WindowsSystemTexts, Windows11IsToldByItsBuild) {
  const ProductCase cases[] = {
      {"Windows 10 Pro", "22631", "Windows 11 Pro"},
      {"Windows 10 Home", "22000", "Windows 11 Home"},
      {"Windows 10 Home", "+22000", "Windows 11 Home"},
      {"Windows 10 Pro", "21999", "Windows 10 Pro"},
      {"Windows 10 Pro", "19045", "Windows 10 Pro"},
      {"Windows 10 Pro", std::nullopt, "Windows 10 Pro"},
      {"Windows 10 Pro", "", "Windows 10 Pro"},
      {"Windows 10 Pro", "+", "Windows 10 Pro"},
      {"Windows 10 Pro", "22631 ", "Windows 10 Pro"},
      {"Windows 10 Pro", "-22631", "Windows 10 Pro"},
      {"Windows 10 Pro", "4294967296", "Windows 10 Pro"},
      {"Windows 10 Enterprise, Windows 10 Pro", "26100", "Windows 11 Enterprise, Windows 11 Pro"},
      {"Windows 10", "26100", "Windows 10"},
      {"Windows Server 2022 Standard", "20348", "Windows Server 2022 Standard"},
      {"", "26100", ""},
  };
  for (const ProductCase& c : cases) {
    EXPECT_EQ(windows_product_name(c.product, c.build), c.name)
        << c.product << " / " << c.build.value_or("(none)");
  }
}

TEST(WindowsSystemTexts, UiLanguagesByTheirPrimaryLanguage) {
  const std::pair<std::uint16_t, std::string> cases[] = {
      {0x0407, "de"}, {0x0c07, "de"}, {0x0409, "en"}, {0x0809, "en_GB"},
      {0x0c09, "en"}, {0x0c0a, "es"}, {0x080a, "es"}, {0x040c, "fr"},
      {0x0413, "nl"}, {0x0816, "pt"}, {0x0416, "pt"}, {0x0419, "ru"},
      {0x0422, "uk"}, {0x0411, ""},   {0x0415, ""},   {0x0000, ""},
  };
  for (const auto& [id, name] : cases) {
    EXPECT_EQ(locale_name_of_ui_language(id), name) << std::hex << id;
  }
}

}  // namespace
}  // namespace velka::platform
