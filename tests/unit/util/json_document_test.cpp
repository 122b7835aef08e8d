#include "util/json_document.h"

#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace velka {
namespace {

using nlohmann::json;

// `levels` containers, each the only value of the one around it: arrays, or objects whose
// one member is "k".
std::string nested(int levels, bool objects) {
  std::string text;
  for (int i = 0; i < levels; ++i) text += objects ? "{\"k\":" : "[";
  text += "0";
  for (int i = 0; i < levels; ++i) text += objects ? "}" : "]";
  return text;
}

struct Reader {
  const char* name;
  std::function<Result<json>(std::string_view)> read;
};

const std::vector<Reader>& readers() {
  static const std::vector<Reader> all = {{"parse_json", parse_json},
                                          {"parse_plain_json", parse_plain_json}};
  return all;
}

// Up to the limit the text reads as the library reads it; one level more is refused with
// the same error whatever the reader, whether the level is an array or an object, and
// whether the text is plain or not (an escape sends the plain reader to the library's).
TEST(JsonDocument, NestingIsReadUpToTheLimitAndRefusedPastIt) {
  for (const Reader& reader : readers()) {
    for (const bool objects : {false, true}) {
      for (const std::string tail : {"", ",\"\\u0041\""}) {
        SCOPED_TRACE(std::string(reader.name) + (objects ? " objects" : " arrays") + tail);
        const std::string at_limit = "[" + nested(json_depth_limit - 1, objects) + tail + "]";
        const auto read = reader.read(at_limit);
        ASSERT_TRUE(read) << read.error();
        EXPECT_EQ(*read, json::parse(at_limit));
        const std::string past = "[" + nested(json_depth_limit, objects) + tail + "]";
        const auto refused = reader.read(past);
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.error(), json_too_deep_text);
        EXPECT_EQ(refused.error_kind(), ErrorKind::invalid);
      }
    }
  }
}

// Millions of levels stop at the limit: the reading never gets further into the text.
TEST(JsonDocument, MillionsOfLevelsAreRefusedAtTheLimit) {
  const std::string text(4'000'000, '[');
  for (const Reader& reader : readers()) {
    const auto refused = reader.read(text);
    ASSERT_FALSE(refused) << reader.name;
    EXPECT_EQ(refused.error(), json_too_deep_text) << reader.name;
  }
}

TEST(JsonDocument, BuildsTheTreeTheJsonLibraryBuilds) {
  const std::vector<std::string> texts = {
      R"({"a":[1,-2,0,{"b":null,"c":true,"d":false}],"e":"x","f":[],"g":{}})",
      R"({"a":1,"b":{"c":2},"a":3})",                // a repeated key: the last counts
      R"({"a":1.5,"b":-0,"c":2e3})",                 // fractions and exponents
      R"({"a":"caf\u00e9 \"quoted\"\n","b":"\/"})",  // escapes
      R"({"a":18446744073709551615,"b":-9223372036854775808})",
      "7",
      R"("text")",
  };
  for (const Reader& reader : readers()) {
    for (const std::string& text : texts) {
      const auto read = reader.read(text);
      ASSERT_TRUE(read) << reader.name << " " << text << ": " << read.error();
      EXPECT_EQ(*read, json::parse(text)) << reader.name << " " << text;
    }
  }
}

// A fault is described as the library describes it.
TEST(JsonDocument, FaultsGiveTheLibrarysText) {
  for (const Reader& reader : readers()) {
    for (const std::string text : {"", "{\"id\": ", "[1 2]", "{\"a\":1} x", "\"caf\xC3\""}) {
      std::string library_text;
      try {
        const json ignored = json::parse(text);
      } catch (const json::exception& error) {
        library_text = error.what();
      }
      const auto read = reader.read(text);
      ASSERT_FALSE(read) << reader.name << " " << text;
      EXPECT_EQ(read.error(), library_text) << reader.name;
    }
  }
}

// A shape keeps what it names and the kind of the rest of what it reaches; repeated keys,
// faults and nesting are judged on the whole text.
TEST(JsonDocument, KeptShapeHoldsOnlyWhatItNames) {
  const JsonShape second{.member = {}, .element = [](std::size_t index) {
                           return index == 1 ? &json_whole() : nullptr;
                         }};
  const JsonShape a_and_list = json_members({{"a", &json_scalar()}, {"list", &second}});
  const JsonShape each_a = json_each_member(a_and_list);
  struct Case {
    const JsonShape* shape;
    std::string text;
    std::string kept;  // the tree's text, or the error
  };
  const std::vector<Case> cases = {
      {&a_and_list, R"({"a":1,"b":{"c":2},"list":[1,{"d":[3]},3]})",
       R"({"a":1,"list":[{"d":[3]}]})"},
      {&a_and_list, R"({"a":{"x":[1]},"list":{"1":2}})", R"({"a":{},"list":{}})"},
      {&a_and_list, R"({"a":1,"a":[2],"b":0})", R"({"a":[]})"},
      {&a_and_list, R"([{"a":1}])", "[]"},
      {&a_and_list, R"("text")", R"("text")"},
      {&each_a, R"({"x":{"a":1,"b":2},"y":[],"x":{"a":3}})", R"({"x":{"a":3},"y":[]})"},
      {&json_scalar(), R"({"a":1})", "{}"},
      {&json_whole(), R"({"a":1,"a":{"b":[2]}})", R"({"a":{"b":[2]}})"},
      {&a_and_list, "[" + nested(json_depth_limit - 1, false) + "]", "[]"},
      {&a_and_list, R"({"b":)" + nested(json_depth_limit, true) + "}",
       std::string(json_too_deep_text)},
      {&a_and_list, R"({"a":1,"b":[1 2]})",
       "[json.exception.parse_error.101] parse error at line 1, column 15: syntax error while "
       "parsing array - unexpected number literal; expected ']'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 80));
    const Result<json> read = parse_json_kept(c.text, *c.shape);
    EXPECT_EQ(read ? read->dump() : read.error(), c.kept);
  }
}

}  // namespace
}  // namespace velka
