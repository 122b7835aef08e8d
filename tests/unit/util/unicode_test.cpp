#include "util/unicode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "util/result.h"

namespace velka {
namespace {

TEST(SplitUnicodeWhitespace, DropsEveryRunOfWhiteSpace) {
  using Pieces = std::vector<std::string_view>;
  struct Case {
    std::string text;
    Pieces pieces;
  };
  const std::vector<Case> cases = {
      {"", {}},
      {" \t\n ", {}},
      {"one", {"one"}},
      {"  -Da=1\t\t-Db=2   -Dc=3 ", {"-Da=1", "-Db=2", "-Dc=3"}},
      {"a\u3000b\u00A0c\u2028d\u0085e", {"a", "b", "c", "d", "e"}},
      {"\u200Bzero-width is no white space", {"\u200Bzero-width", "is", "no", "white", "space"}},
      {"bad\xFF bytes", {"bad\xFF", "bytes"}},
  };
  for (const auto& c : cases) EXPECT_EQ(split_unicode_whitespace(c.text), c.pieces) << c.text;
}

TEST(LossyUtf8, ReplacesEachMaximalIllFormedPart) {
  struct Case {
    std::string bytes;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"", ""},
      {"plain", "plain"},
      {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
      {"a\xFF"
       "b",
       "a\uFFFDb"},
      {"\xE2\x82", "\uFFFD"},  // one cut sequence is one replacement
      {"\xE2\x82x", "\uFFFDx"},
      {"\xC0\xAF", "\uFFFD\uFFFD"},            // overlong lead bytes never start a sequence
      {"\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD"},  // a surrogate
      {"\xF4\x90\x80\x80", "\uFFFD\uFFFD\uFFFD\uFFFD"},  // past U+10FFFF
  };
  for (const auto& c : cases) EXPECT_EQ(lossy_utf8(c.bytes), c.text) << c.bytes;
}

TEST(CodePoints, DecodesEachCharacterAndEachIllFormedStretchAsOne) {
  const std::vector<std::pair<std::string, std::u32string>> cases = {
      {"", U""},
      {"a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", U"a\u00E9\u20AC\U0001F600"},
      {"a\xFF"
       "b",
       U"a\uFFFDb"},
      {"\xE2\x82x", U"\uFFFDx"},
      {"\xC0\xAF", U"\uFFFD\uFFFD"},
  };
  for (const auto& [bytes, points] : cases) EXPECT_EQ(code_points(bytes), points) << bytes;
}

TEST(Utf8SequenceLength, FollowsTheLeadByte) {
  EXPECT_EQ(utf8_sequence_length('a'), 1u);
  EXPECT_EQ(utf8_sequence_length(0xC3), 2u);
  EXPECT_EQ(utf8_sequence_length(0xE2), 3u);
  EXPECT_EQ(utf8_sequence_length(0xF0), 4u);
  EXPECT_EQ(utf8_sequence_length(0x80), 0u);
  EXPECT_EQ(utf8_sequence_length(0xC0), 0u);
  EXPECT_EQ(utf8_sequence_length(0xF5), 0u);
}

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

TEST(EscapeControlCharacters, ShowsEachControlAndKeepsTheRest) {
  struct Case {
    std::string text;
    std::string shown;
  };
  const std::vector<Case> cases = {
      {"", ""},
      {"Bob", "Bob"},
      {"Bob\n--demo", "Bob\\n--demo"},
      {"a\r\nb\tc", "a\\r\\nb\\tc"},
      {std::string("key\0name", 8), "key\\0name"},
      {"\x01\x1b[2J\x1f", "\\x01\\x1b[2J\\x1f"},
      {"del\x7f", "del\\x7f"},
      {"c1 \u0080 \u0085 \u009f", "c1 \\u{80} \\u{85} \\u{9f}"},
      // Letters, symbols and white space past ASCII are no controls.
      {"Jos\u00e9 \u0416 \u00a0 \u2027 \u202f \u2065 \U0001F600 \\n",
       "Jos\u00e9 \u0416 \u00a0 \u2027 \u202f \u2065 \U0001F600 \\n"},
      // Line and paragraph separators would split the line; the others reorder what follows.
      {"a\u2028b\u2029c", "a\\u{2028}b\\u{2029}c"},
      {"Bob\u202e--demo", "Bob\\u{202e}--demo"},
      {"\u202a\u202b\u202c\u202d", "\\u{202a}\\u{202b}\\u{202c}\\u{202d}"},
      {"\u2066\u2067\u2068\u2069", "\\u{2066}\\u{2067}\\u{2068}\\u{2069}"},
      {"\u200e\u200f\u061c", "\\u{200e}\\u{200f}\\u{61c}"},
      // Bytes that are no UTF-8, among them a lone C1 byte that an old terminal obeys.
      {"a\x85z\xff\xc3", "a\\x85z\\xff\\xc3"},
      {"\xed\xa0\x80", "\\xed\\xa0\\x80"},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(escape_control_characters(test.text), test.shown) << test.shown;
    EXPECT_EQ(escape_control_characters(test.shown), test.shown) << "shown twice: " << test.shown;
  }
}

TEST(EscapeControlCharacters, ErrorTextsShowTheirValuesEscaped) {
  const std::string key("bin/\0java", 9);
  EXPECT_EQ(fail("unsafe path: {}", key).message, "unsafe path: bin/\\0java");
  const Error error = fail(ErrorKind::invalid, "{} and {}", "a\nb", 7);
  EXPECT_EQ(error.message, "a\\nb and 7");
  EXPECT_EQ(error.kind, ErrorKind::invalid);
}

}  // namespace
}  // namespace velka
