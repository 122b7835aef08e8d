/*
 * Checks gunzip(compressed, limit), which gives the decoded text or nothing. Every member of a
 * multi-member stream is decoded and joined, and empty members add nothing. Damaged input is
 * refused: a missing gzip header, a truncated stream, a wrong CRC, or trailing bytes that are not
 * a full member. So is content whose total decoded size is over the limit.
 */
#include "logs/gunzip.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness/gzip_for_tests.h"

namespace velka {
namespace {

TEST(Gunzip, ReadsEveryMemberOfAStream) {
  const std::string big(300000, 'x');  // more than one output chunk
  struct Case {
    std::string name;
    std::string compressed;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"one member", test::gzip("hello\n"), "hello\n"},
      {"empty content", test::gzip(""), ""},
      {"two members", test::gzip("first\n") + test::gzip("second\n"), "first\nsecond\n"},
      {"three members, one empty", test::gzip("a") + test::gzip("") + test::gzip("b"), "ab"},
      {"large content", test::gzip(big), big},
  };
  for (const auto& c : cases) {
    // big.size() is the largest decoded size among the cases, so the limit never refuses any of
    // them.
    const auto text = gunzip(c.compressed, big.size());
    ASSERT_TRUE(text) << c.name;
    EXPECT_EQ(*text, c.text) << c.name;
  }
}

TEST(Gunzip, RefusesDamagedStreams) {
  const std::string good = test::gzip("some log text\n");
  std::string flipped = good;
  flipped[good.size() - 6] ^= 0x55;  // inside the CRC-32 of the trailer
  struct Case {
    std::string name;
    std::string compressed;
  };
  const std::vector<Case> cases = {
      {"nothing at all", ""},
      {"plain text", "not gzip at all"},
      {"zlib wrapper instead of gzip", test::zlib_wrapped("text")},
      {"cut short", good.substr(0, good.size() - 4)},
      {"header only", good.substr(0, 10)},
      {"checksum wrong", flipped},
      {"garbage after the member", good + "garbage"},
      {"a second member cut short", good + good.substr(0, 12)},
  };
  // A 1 MiB limit is far above any of these texts, so each refusal comes from the damage alone.
  for (const auto& c : cases) EXPECT_FALSE(gunzip(c.compressed, 1 << 20)) << c.name;
}

// The limit is inclusive and applies to the total of all members: "a" plus 300000 bytes is 300001,
// one over the limit. A zero limit still allows empty content.
TEST(Gunzip, RefusesContentOverTheLimit) {
  const std::string text(300000, 'x');
  struct Case {
    std::string name;
    std::string compressed;
    std::size_t limit;
    bool read;
  };
  const std::vector<Case> cases = {
      {"exactly the limit", test::gzip(text), text.size(), true},
      {"one byte over", test::gzip(text), text.size() - 1, false},
      {"over in a later member", test::gzip("a") + test::gzip(text), text.size(), false},
      {"nothing allowed, nothing there", test::gzip(""), 0, true},
  };
  for (const auto& c : cases) EXPECT_EQ(gunzip(c.compressed, c.limit).has_value(), c.read) << c.name;
}

}  // namespace
}  // namespace velka
