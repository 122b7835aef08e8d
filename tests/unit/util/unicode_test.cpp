#include "util/unicode.h"

#include <gtest/gtest.h>

namespace velka {
namespace {

TEST(Unicode, LossyUtf8ReplacesEachIllFormedStretchOnce) {
  const std::string fffd = "\xEF\xBF\xBD";
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", ""},
      {"plain /opt/java", "plain /opt/java"},
      {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
      {"a\xFF"
       "b",
       "a" + fffd + "b"},
      {"\xFF\xFE", fffd + fffd},
      {"a\xE2\x82"
       "b",
       "a" + fffd + "b"},                               // a cut three-byte character
      {"\xF0\x9F\x98", fffd},                           // cut at the end
      {"\xC0\xAF", fffd + fffd},                        // overlong lead bytes never start one
      {"\xE0\x80\xAF", fffd + fffd + fffd},             // overlong three-byte form
      {"\xED\xA0\x80", fffd + fffd + fffd},             // a surrogate
      {"\xF4\x90\x80\x80", fffd + fffd + fffd + fffd},  // past U+10FFFF
      {"\x80"
       "x",
       fffd + "x"},  // a lone continuation byte
  };
  for (const auto& [bytes, text] : cases) {
    EXPECT_EQ(lossy_utf8(bytes), text) << bytes;
    EXPECT_TRUE(is_valid_utf8(lossy_utf8(bytes)));
  }
}

}  // namespace
}  // namespace velka
