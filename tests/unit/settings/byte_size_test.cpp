#include "settings/byte_size.h"

#include <gtest/gtest.h>

namespace velka {
namespace {

TEST(ByteSize, FormatsEveryRangeAndRoundsTiesToEven) {
  const std::vector<std::tuple<UiLanguage, std::uint64_t, std::string>> cases = {
      {UiLanguage::en_us, 0, "0 KB"},
      {UiLanguage::en_us, 1023, "0 KB"},
      {UiLanguage::en_us, 1'048'575, "1023 KB"},
      {UiLanguage::en_us, 1'048'576, "1 MB"},
      {UiLanguage::en_us, 1'572'864, "2 MB"},
      {UiLanguage::en_us, 2'621'440, "2 MB"},
      {UiLanguage::en_us, 3'670'016, "4 MB"},
      {UiLanguage::en_us, 1'073'741'823, "1024 MB"},
      {UiLanguage::en_us, 1'073'741'824, "1.0 GB"},
      {UiLanguage::de_de, 1'073'741'824, "1,0 GB"},
      {UiLanguage::en_us, 5'905'580'032, "5.5 GB"},
      {UiLanguage::en_gb, 5'905'580'032, "5.5 GB"},
      {UiLanguage::fr_fr, 5'905'580'032, "5,5 Go"},
      {UiLanguage::ru_ru, 5'905'580'032, "5,5 ГБ"},
      {UiLanguage::uk_ua, 2'048, "2 КБ"},
      {UiLanguage::fr_fr, 3 * 1'048'576ull, "3 Mo"},
      {UiLanguage::nl_nl, 3 * 1'048'576ull, "3 MB"},
      {UiLanguage::pt_pt, 1'342'177'280, "1,2 GB"},  // 1.25 GB: a tie, to the even 1.2
      {UiLanguage::en_us, UINT64_MAX, "17179869184.0 GB"},
  };
  for (const auto& [language, bytes, expected] : cases) {
    EXPECT_EQ(format_size(language, bytes), expected) << bytes;
  }
}

TEST(ByteSize, GigabytesCarryOneDecimal) {
  EXPECT_EQ(format_gb(UiLanguage::en_us, 15.96), "16.0");
  EXPECT_EQ(format_gb(UiLanguage::es_es, 7.75), "7,8");
  EXPECT_EQ(format_gb(UiLanguage::en_us, 0.25), "0.2");
  EXPECT_EQ(format_gb(UiLanguage::en_us, 0.0), "0.0");
}

}  // namespace
}  // namespace velka
