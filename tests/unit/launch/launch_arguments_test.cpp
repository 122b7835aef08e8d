/*
 * Tests substitute_placeholders and resolve_version_arguments. The first replaces the keys of a
 * PlaceholderTable in one left-to-right pass. The second appends to an argument list what one
 * argument element of a version document yields once its rules are checked against an OS name.
 */
#include "launch/launch_arguments.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace velka {
namespace {

using nlohmann::json;
using Args = std::vector<std::string>;

// At each position the table is tried in row order, and an inserted value is never scanned again,
// so placeholders inside values stay as text. In "${${a}}", nothing matches at the first "${",
// "${a}" matches two characters later, and the result is "${A}". Keys are case-sensitive, and
// unknown or unclosed placeholders are kept.
TEST(SubstitutePlaceholders, ReplacesEachPlaceholderOfTheTextOnce) {
  const PlaceholderTable table = {
      {"${a}", "A"},
      {"${b}", "holds ${c} and ${a}"},
      {"${c}", "C"},
      {"${path}", "C:\\Games\\${x}"},
  };
  struct Case {
    std::string text;
    std::string result;
  };
  const std::vector<Case> cases = {
      {"", ""},
      {"no placeholders", "no placeholders"},
      {"${a}", "A"},
      {"${a}${a}-${a}", "AA-A"},
      {"${natives}/java", "${natives}/java"},
      {"x=${path}/java", "x=C:\\Games\\${x}/java"},
      // A value goes in as it is: no placeholder in it is replaced, a later row's or not.
      {"${b}", "holds ${c} and ${a}"},
      {"${b}${c}", "holds ${c} and ${a}C"},
      {"${${a}}", "${A}"},
      {"${A}", "${A}"},
      {"${a", "${a"},
  };
  for (const auto& c : cases) EXPECT_EQ(substitute_placeholders(c.text, table), c.result) << c.text;
}

TEST(SubstitutePlaceholders, SkipsAnEmptyPlaceholder) {
  // An empty key is passed over, so "b" is still replaced and nothing is inserted between
  // characters.
  EXPECT_EQ(substitute_placeholders("abc", {{"", "x"}, {"b", "B"}}), "aBc");
}

// The first matching row in table order wins, not the longest key. With "${a" first, the result is
// "1" followed by the rest "b}".
TEST(SubstitutePlaceholders, WhereTwoPlaceholdersStartTogetherTheEarlierRowWins) {
  EXPECT_EQ(substitute_placeholders("${ab}", {{"${a", "1"}, {"${ab}", "2"}}), "1b}");
  EXPECT_EQ(substitute_placeholders("${ab}", {{"${ab}", "2"}, {"${a", "1"}}), "2");
}

// A plain string, or an object's string value, is substituted and appended. From a value array,
// only the string items are taken. An OS rule must name the given OS. A rule with arch or
// features, an empty rules list, a missing or non-string value and any other JSON kind append
// nothing.
TEST(ResolveVersionArguments, AppendsWhatTheElementAndItsRulesGive) {
  const PlaceholderTable table = {{"${n}", "N"}};
  struct Case {
    std::string element;
    std::string os_name;
    Args appended;
  };
  const std::vector<Case> cases = {
      {R"("plain")", "linux", {"plain"}},
      {R"("-Dx=${n}")", "linux", {"-Dx=N"}},
      {R"({"value": "-Dy=${n}"})", "linux", {"-Dy=N"}},
      {R"({"value": ["a", 5, "${n}", null, ["x"]]})", "linux", {"a", "N"}},
      {R"({"rules": [{"action": "allow", "os": {"name": "windows"}}], "value": "w"})",
       "windows",
       {"w"}},
      {R"({"rules": [{"action": "allow", "os": {"name": "windows"}}], "value": "w"})", "linux", {}},
      {R"({"rules": [{"action": "allow", "os": {"name": "linux"}}], "value": ["l1", "l2"]})",
       "linux",
       {"l1", "l2"}},
      {R"({"rules": [{"action": "allow", "os": {"arch": "x86"}}], "value": "-Xss1M"})",
       "windows",
       {}},
      {R"({"rules": [{"action": "allow", "features": {"is_demo_user": true}}], "value": "--demo"})",
       "windows",
       {}},
      {R"({"rules": [], "value": "x"})", "linux", {}},
      {R"({"rules": [{"action": "allow"}]})", "linux", {}},
      {R"({"value": 5})", "linux", {}},
      {R"({"value": {"a": "b"}})", "linux", {}},
      {R"({})", "linux", {}},
      {"5", "linux", {}},
      {"true", "linux", {}},
      {"null", "linux", {}},
      {R"(["a", "b"])", "linux", {}},
  };
  for (const auto& c : cases) {
    // Starting with "before" checks that the function appends and never clears the list.
    Args args = {"before"};
    resolve_version_arguments(json::parse(c.element), args, table, c.os_name);
    Args expected = {"before"};
    expected.insert(expected.end(), c.appended.begin(), c.appended.end());
    EXPECT_EQ(args, expected) << c.element << " on " << c.os_name;
  }
}

}  // namespace
}  // namespace velka
