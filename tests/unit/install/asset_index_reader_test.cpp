/*
 * Tests read_asset_index, which turns asset index text into one AssetEntry per entry under the
 * top-level objects. An entry gets a hash only when one is given and a size only when the size is
 * not negative. Other keys are ignored. The same JSON written in different ways gives the same
 * entries. Text that is not JSON fails as an invalid-input error carrying the JSON library's parse
 * error.
 */
#include "install/asset_index_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velka {
namespace {

// Hashes are forty characters long. hash_b starts in uppercase, so the expectations also check
// that hash_text returns the case as it was read.
const std::string hash_a = "ab" + std::string(38, '1');
const std::string hash_b = "CD" + std::string(38, 'e');

// Flattens entries into (hash text, size) pairs so whole lists compare in one EXPECT_EQ. An entry
// without a hash gives nullopt rather than text.
std::vector<std::pair<std::optional<std::string>, std::optional<std::uint64_t>>> pairs(
    const std::vector<AssetEntry>& entries) {
  std::vector<std::pair<std::optional<std::string>, std::optional<std::uint64_t>>> found;
  for (const AssetEntry& entry : entries) {
    found.emplace_back(
        entry.hash ? std::optional<std::string>(hash_text(*entry.hash)) : std::nullopt, entry.size);
  }
  return found;
}

// The plain text an index almost always is, and the same values written with escapes,
// non-ASCII names, fractions, exponents and huge numbers (which the JSON library reads),
// give the same entries.
TEST(ReadAssetIndex, PlainAndOtherSpellingsOfOneIndexGiveTheSameEntries) {
  const std::string plain = R"({"objects":{"a/x.ogg":{"hash":")" + hash_a +
                            R"(","size":12},"b":{"hash":")" + hash_b +
                            R"(","size":-3},"c":{"hash":")" + hash_a +
                            R"(","size":0,"extra":[true,false,null,{"k":"v"}]},"d":{"size":7}},)"
                            R"("other":[1,-2,"s"]})";
  const std::vector<std::string> spelled_otherwise = {
      R"( {"objects" : {"a/x.ogg":{"hash":")" + hash_a + R"(","size":12},"b":{"hash":")" + hash_b +
          R"(","size":-3},"c":{"hash":")" + hash_a +
          R"(","size":0,"extra":[true,false,null,{"k":"\u0076"}]},"d":{"size":7}},)"
          R"("other":[1.5,-2e3,"caf\u00e9"]} )",
      R"({"objects":{"a\/x.ogg":{"hash":")" + hash_a + R"(","size":12},"b":{"hash":")" + hash_b +
          R"(","size":-3},"c":{"hash":")" + hash_a +
          R"(","size":0,"extra":[]},"d":{"size":7}},"other":99999999999999999999999})",
      R"({"objects":{"a/x.ogg":{"hash":")" + hash_a + R"(","size":12},"b":{"hash":")" + hash_b +
          R"(","size":-3},"c":{"hash":")" + hash_a +
          R"(","size":0},"d":{"size":7}},)"
          "\"n\xC3\xA4me\":\"\xE2\x82\xAC\"}",
  };
  // Entries come in key order: a/x.ogg, b, c, d. The -3 size of b and the missing hash of d become
  // nullopt. The extra array of c and the other key have no effect.
  const Result<std::vector<AssetEntry>> expected = read_asset_index(plain);
  ASSERT_TRUE(expected.ok()) << expected.error();
  EXPECT_EQ(pairs(*expected),
            (std::vector<std::pair<std::optional<std::string>, std::optional<std::uint64_t>>>{
                {hash_a, 12}, {hash_b, std::nullopt}, {hash_a, 0}, {std::nullopt, 7}}));
  for (const std::string& text : spelled_otherwise) {
    const Result<std::vector<AssetEntry>> entries = read_asset_index(text);
    ASSERT_TRUE(entries.ok()) << text << ": " << entries.error();
    EXPECT_EQ(pairs(*entries), pairs(*expected)) << text;
  }
}

// Whatever the text looks like, what is not JSON is refused with the JSON library's error.
TEST(ReadAssetIndex, TextThatIsNotJsonIsRefused) {
  const std::string entry = R"({"hash":")" + hash_a + R"(","size":1})";
  // Each text breaks JSON in one way: empty or blank text, a trailing comma or trailing word, a
  // missing colon, a leading zero, an incomplete number or literal, a mismatched or unclosed
  // bracket, a raw tab inside a string, an unknown escape, a lone UTF-8 lead byte, or an extra
  // closing brace.
  const std::vector<std::string> texts = {std::string(""),
                                          std::string("   "),
                                          R"({"objects":{"x":)" + entry + ",}}",
                                          R"({"objects":{"x":)" + entry + "}} x",
                                          R"({"objects":{"x" )" + entry + "}}",
                                          R"({"objects":{"x":{"hash":"ab","size":01}}})",
                                          R"({"objects":{"x":{"size":1.}}})",
                                          R"({"objects":{"x":{"size":-}}})",
                                          R"({"objects":{"x":{"size":tru}}})",
                                          R"({"objects":{"x":)" + entry + "]}",
                                          R"({"objects":{"x":)" + entry + "}",
                                          "{\"objects\":{\"x\ty\":" + entry + "}}",
                                          R"({"objects":{"x":"\q"}})",
                                          "{\"objects\":{\"\xC3\":1}}",
                                          R"([1,2)",
                                          R"({"objects":{"x":)" + entry + "}}}"};
  for (const std::string& text : texts) {
    const Result<std::vector<AssetEntry>> entries = read_asset_index(text);
    ASSERT_FALSE(entries.ok()) << text;
    // The library's exception text comes through unchanged after the asset index prefix.
    EXPECT_TRUE(entries.error().starts_with("asset index: [json.exception.parse_error"))
        << text << ": " << entries.error();
    EXPECT_EQ(entries.error_kind(), ErrorKind::invalid);
  }
}

}  // namespace
}  // namespace velka
