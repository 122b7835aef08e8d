/*
 * Checks three things: how rule lists decide whether an entry applies to an operating system, how
 * colon-separated library names become repository paths, and how the fabric and vanilla library
 * documents become DownloadItem lists under the layout's libraries folder. Small JSON documents
 * built inline cover the edge cases. A fixture then loads a stored real version document and
 * checks its item counts, the item fields, the class path from library_list and which JVM
 * arguments survive the rules. The shared layout and official folder fix the path prefixes every
 * item test expects.
 */
#include "install/library_rules.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "harness/realworld.h"
#include "harness/system_values.h"
#include "harness/whole_file.h"
#include "install/library_items.h"
#include "install/version_documents.h"
#include "platform/file_blocks.h"
#include "util/sha1.h"

namespace velka {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// One row of the rule table: the rules text, the system name handed to rules_allow, and the
// expected answer.
struct RuleCase {
  std::string rules;  // JSON text; "" for no rules at all
  std::string os_name;
  bool allowed;
};

// A value that is not an array allows, and an empty array denies. A rule is ignored when its os
// name differs from the system (compared case-sensitively) or when it has an arch or features key,
// even a null one. Among the remaining rules the last one decides, and if all are ignored the
// answer is deny. For example, allow followed by disallow-for-windows gives false on windows,
// because the second rule matches and comes last. The same list with disallow-for-osx gives true,
// because that rule is ignored.
TEST(RulesAllow, FollowsTheLastRuleThatIsNotIgnored) {
  const std::vector<RuleCase> cases = {
      {"", "windows", true},
      {"null", "windows", true},
      {R"({"action":"allow"})", "windows", true},
      {R"("allow")", "windows", true},
      {"5", "windows", true},
      {"[]", "windows", false},
      {R"([{"action":"allow"}])", "windows", true},
      {R"([{"action":"allow","os":{"name":"windows"}}])", "windows", true},
      {R"([{"action":"allow","os":{"name":"windows"}}])", "linux", false},
      {R"([{"action":"allow","os":{"name":"linux"}}])", "linux", true},
      {R"([{"action":"allow","os":{"name":"osx"}}])", "windows", false},
      {R"([{"action":"allow","os":{"name":"Windows"}}])", "windows", false},
      {R"([{"action":"allow"},{"action":"allow","os":{"name":"osx"}}])", "windows", true},
      {R"([{"action":"allow"},{"action":"disallow","os":{"name":"osx"}}])", "windows", true},
      {R"([{"action":"allow"},{"action":"disallow","os":{"name":"windows"}}])", "windows", false},
      {R"([{"action":"disallow"},{"action":"allow","os":{"name":"linux"}}])", "linux", true},
      {R"([{"action":"allow","os":{"arch":"x86"}}])", "windows", false},
      {R"([{"action":"allow","os":{"name":"windows","arch":"x86"}}])", "windows", false},
      {R"([{"action":"allow","os":{"arch":null}}])", "windows", false},
      {R"([{"action":"allow","os":{"name":"windows","versionRange":{"max":"1"}}}])", "windows",
       true},
      {R"([{"action":"allow","features":{"is_demo_user":true}}])", "windows", false},
      {R"([{"action":"allow","features":null}])", "windows", false},
      {R"([{"action":"allow"},{"action":"disallow","features":{}}])", "windows", true},
      // An `os` that is not an object counts as no `os`, and so does a name that is no text.
      {R"([{"action":"allow","os":"osx"}])", "windows", true},
      {R"([{"action":"allow","os":["osx"]}])", "windows", true},
      {R"([{"action":"allow","os":{"name":5}}])", "windows", true},
      {R"([{"action":"allow","os":{}}])", "windows", true},
      // A rule that is not an object, or an empty one, denies and is never ignored.
      {"[{}]", "windows", false},
      {R"([{"action":"allow"},{}])", "windows", false},
      {R"([{},{"action":"allow"}])", "windows", true},
      {R"([{"action":"allow"},5])", "windows", false},
      {R"(["allow"])", "windows", false},
      {"[null]", "windows", false},
      {R"([{"action":"Allow"}])", "windows", false},
      {R"([{"action":true}])", "windows", false},
      {R"([{"os":{"name":"windows"}}])", "windows", false},
  };
  for (const auto& [rules, os_name, allowed] : cases) {
    // Empty text becomes a null value instead of being parsed, because json::parse throws on empty
    // input, so the first two rows check the same value.
    const json value = rules.empty() ? json() : json::parse(rules);
    // Streaming the rules and system name identifies which row failed, since every row shares this
    // one assertion.
    EXPECT_EQ(rules_allow(value, os_name), allowed) << rules << " on " << os_name;
  }
}

// The one-argument rules_allow uses the running system's name, and system_values() reports that
// same name, so only the matching one of the three names is allowed.
TEST(RulesAllow, MatchesTheSystemItRunsOnByDefault) {
  const auto only_on = [](std::string_view os_name) {
    // Builds a one-rule list that allows only os_name; "linux" gives
    // [{"action":"allow","os":{"name":"linux"}}].
    return json::parse(R"([{"action":"allow","os":{"name":")" + std::string(os_name) + "\"}}]");
  };
  const std::string_view here = test::system_values().rules_os_name;
  for (const std::string_view os_name : {"linux", "windows", "osx"}) {
    EXPECT_EQ(rules_allow(only_on(os_name)), os_name == here) << os_name;
  }
}

// A name splits as group:artifact:version with an optional classifier, dots in the group become
// folders, and an optional @extension replaces jar. The extension is cut at the first @ before the
// colons are split, so "g:a:1:c@x:y" keeps "x:y" and "g:a:1@tar@gz" keeps "tar@gz". Parts after
// the fourth are dropped, and an empty classifier still adds a dash. A name of fewer than three
// parts comes back unchanged.
TEST(FabricRelativePath, MapsMavenNamesToRepositoryPaths) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"net.fabricmc:fabric-loader:0.19.5",
       "net/fabricmc/fabric-loader/0.19.5/fabric-loader-0.19.5.jar"},
      {"net.fabricmc:sponge-mixin:0.16.5+mixin.0.8.7",
       "net/fabricmc/sponge-mixin/0.16.5+mixin.0.8.7/sponge-mixin-0.16.5+mixin.0.8.7.jar"},
      {"org.lwjgl:lwjgl:3.4.0:natives-linux@zip",
       "org/lwjgl/lwjgl/3.4.0/lwjgl-3.4.0-natives-linux.zip"},
      {"org.lwjgl:lwjgl:3.4.0:natives-linux", "org/lwjgl/lwjgl/3.4.0/lwjgl-3.4.0-natives-linux.jar"},
      {"g:a:1:c:ignored:too", "g/a/1/a-1-c.jar"},
      {"g:a:1:", "g/a/1/a-1-.jar"},
      {"g:a:1@", "g/a/1/a-1."},
      {"g:a:1@tar@gz", "g/a/1/a-1.tar@gz"},
      {"g:a:1:c@x:y", "g/a/1/a-1-c.x:y"},
      {"g:a", "g:a"},
      {"g:a@zip", "g:a@zip"},
      {"plain", "plain"},
      {"", ""},
  };
  for (const auto& [name, path] : cases) EXPECT_EQ(fabric_relative_path(name), path) << name;
}

// Items land under /data/libraries and copy sources under /official/libraries, as the expected
// paths below show.
const DataLayout layout{"/data"};
const fs::path official = "/official";

// Only objects with a text name yield items, so the number, the bare string, the nameless object
// and the numeric name are skipped. Fields of the wrong type fall back instead of failing: a
// negative or fractional size and a numeric sha1 become empty, and a non-text url gives a fixed
// default repository base.
TEST(FabricLibraryItems, MakesOneItemPerNamedEntryInDocumentOrder) {
  const auto fabric = json::parse(R"({"libraries": [
      {"name": "org.ow2.asm:asm:9.9", "url": "https://maven.example/", "sha1": "ab12",
       "size": 120},
      5, "g:a:1", {"url": "https://x/"}, {"name": 7},
      {"name": "net.fabricmc:fabric-loader:0.19.5", "size": -1, "sha1": 3, "url": 4},
      {"name": "g:a:2@zip", "url": "https://maven.example//", "size": 1.5}
  ]})");
  std::vector<DownloadItem> items;
  ASSERT_TRUE(fabric_library_items(fabric, layout, official, items));
  ASSERT_EQ(items.size(), 3u);

  // The item path and the copy source share one relative path, under the layout's libraries folder
  // and under the official libraries folder.
  EXPECT_EQ(items[0].path, "/data/libraries/org/ow2/asm/asm/9.9/asm-9.9.jar");
  EXPECT_EQ(items[0].url, "https://maven.example/org/ow2/asm/asm/9.9/asm-9.9.jar");
  EXPECT_EQ(items[0].size, 120u);
  EXPECT_EQ(items[0].sha1, "ab12");
  EXPECT_EQ(items[0].copy_from, "/official/libraries/org/ow2/asm/asm/9.9/asm-9.9.jar");

  EXPECT_EQ(items[1].url,
            "https://maven.fabricmc.net/net/fabricmc/fabric-loader/0.19.5/fabric-loader-0.19.5.jar");
  EXPECT_EQ(items[1].size, std::nullopt);
  EXPECT_EQ(items[1].sha1, std::nullopt);

  // Extra trailing slashes on the base collapse to one, and @zip makes the file a .zip.
  EXPECT_EQ(items[2].url, "https://maven.example/g/a/2/a-2.zip");
  EXPECT_EQ(items[2].size, std::nullopt);
}

// The name is used unchanged as the relative path, so whether it is accepted depends on how the
// host system reads "g:a" as a path.
TEST(FabricLibraryItems, ANameOfFewerThanThreePartsIsThePathItself) {
  const auto fabric = json::parse(R"({"libraries": [{"name": "g:a", "url": ""}]})");
  std::vector<DownloadItem> items;
  const Status made = fabric_library_items(fabric, layout, official, items);
  if (test::built_for_windows()) {
    // There "g:a" is a path on drive G:, never one inside the libraries folder.
    ASSERT_FALSE(made.ok());
    EXPECT_EQ(made.error(), "library: \"g:a\" is not a path inside the libraries folder");
    EXPECT_TRUE(items.empty());
    return;
  }
  ASSERT_TRUE(made.ok()) << made.error();
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].path, "/data/libraries/g:a");
  // An empty but textual url is still used as the base, so the result is a slash followed by the
  // path.
  EXPECT_EQ(items[0].url, "/g:a");
}

// Without an official folder there is nothing to copy from, yet the item itself is still made.
TEST(FabricLibraryItems, HasNoCopySourceWithoutTheOfficialFolder) {
  const auto fabric = json::parse(R"({"libraries": [{"name": "g:a:1"}]})");
  std::vector<DownloadItem> items;
  ASSERT_TRUE(fabric_library_items(fabric, layout, std::nullopt, items));
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].copy_from, std::nullopt);
}

// An entry is kept when its rules allow it and downloads.artifact.path is text; a name is not
// needed. The last entry is dropped because an empty rules array denies, not because it lacks a
// name.
TEST(VanillaLibraryItems, KeepsTheEntriesTheRulesAllowThatNameAnArtifactPath) {
  const auto version = json::parse(R"({"libraries": [
      {"name": "a", "downloads": {"artifact": {"path": "a/a.jar", "sha1": "aa", "size": 10,
                                               "url": "https://libraries.example/a/a.jar"}}},
      {"name": "w", "downloads": {"artifact": {"path": "w/w.jar"}},
       "rules": [{"action": "allow", "os": {"name": "windows"}}]},
      {"name": "l", "downloads": {"artifact": {"path": "l/l.jar", "size": -5, "sha1": 1}},
       "rules": [{"action": "allow", "os": {"name": "linux"}}]},
      {"name": "o", "downloads": {"artifact": {"path": "o/o.jar"}},
       "rules": [{"action": "allow", "os": {"name": "osx"}}]},
      {"name": "no artifact", "downloads": {}},
      {"name": "path not text", "downloads": {"artifact": {"path": 5}}},
      {"name": "no downloads"},
      "not an object",
      {"downloads": {"artifact": {"path": "nameless.jar"}}, "rules": []}
  ]})");
  // Collects generic path strings so the expected lists read the same on every system.
  const auto paths_on = [&](std::string_view os_name) {
    std::vector<DownloadItem> items;
    EXPECT_TRUE(vanilla_library_items(version, layout, official, items, os_name));
    std::vector<std::string> paths;
    for (const auto& item : items) paths.push_back(item.path.generic_string());
    return paths;
  };
  using Paths = std::vector<std::string>;
  EXPECT_EQ(paths_on("windows"), (Paths{"/data/libraries/a/a.jar", "/data/libraries/w/w.jar"}));
  EXPECT_EQ(paths_on("linux"), (Paths{"/data/libraries/a/a.jar", "/data/libraries/l/l.jar"}));
  EXPECT_EQ(paths_on("osx"), (Paths{"/data/libraries/a/a.jar", "/data/libraries/o/o.jar"}));

  // On linux the items are a then l, in document order.
  std::vector<DownloadItem> items;
  ASSERT_TRUE(vanilla_library_items(version, layout, official, items, "linux"));
  EXPECT_EQ(items[0].size, 10u);
  EXPECT_EQ(items[0].sha1, "aa");
  EXPECT_EQ(items[0].url, "https://libraries.example/a/a.jar");
  EXPECT_EQ(items[0].copy_from, "/official/libraries/a/a.jar");
  // Unlike fabric_library_items, a missing or ill-typed field stays empty here, and no default url
  // is filled in.
  EXPECT_EQ(items[1].size, std::nullopt);
  EXPECT_EQ(items[1].sha1, std::nullopt);
  EXPECT_EQ(items[1].url, std::nullopt);
}

// Both builders append. The existing first item stays, the fabric item comes second, and the
// vanilla entry comes third; that entry has no rules, so it is allowed on the running system.
TEST(LibraryItems, AppendToWhatTheListAlreadyHolds) {
  std::vector<DownloadItem> items(1);
  items[0].path = "first";
  const auto fabric = json::parse(R"({"libraries": [{"name": "g:a:1"}]})");
  const auto version =
      json::parse(R"({"libraries": [{"downloads": {"artifact": {"path": "v.jar"}}}]})");
  ASSERT_TRUE(fabric_library_items(fabric, layout, std::nullopt, items));
  ASSERT_TRUE(vanilla_library_items(version, layout, std::nullopt, items));
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].path, "first");
  EXPECT_EQ(items[2].path, "/data/libraries/v.jar");
}

// For both builders, a document that is not an object, or whose libraries is missing or not an
// array, is a success with no items.
TEST(LibraryItems, DocumentsWithoutALibraryListGiveNothing) {
  for (const auto* text : {"{}", R"({"libraries": {}})", R"({"libraries": 5})", "[]", "null"}) {
    std::vector<DownloadItem> items;
    EXPECT_TRUE(fabric_library_items(json::parse(text), layout, official, items)) << text;
    EXPECT_TRUE(vanilla_library_items(json::parse(text), layout, official, items)) << text;
    EXPECT_TRUE(items.empty()) << text;
  }
}

// Each bad entry follows a good one, and items must still be empty afterwards, so a refusal
// discards what was already built from that document instead of leaving a partial list.
// Backslashes and an empty path are refused as well. For fabric names every part is checked, the
// classifier included.
TEST(LibraryItems, RefuseAPathThatLeavesTheLibrariesFolder) {
  const std::vector<std::string> vanilla_paths = {
      "../evil.jar", "a/../../evil.jar", "/etc/evil.jar", "..", "a/..", "..\\evil.jar",
      "\\evil.jar", ""};
  for (const auto& path : vanilla_paths) {
    json version = {{"libraries", json::array({
        {{"downloads", {{"artifact", {{"path", "good.jar"}}}}}},
        {{"downloads", {{"artifact", {{"path", path}}}}}},
    })}};
    std::vector<DownloadItem> items;
    const auto status = vanilla_library_items(version, layout, official, items, "windows");
    ASSERT_FALSE(status) << path;
    EXPECT_EQ(status.error(), "library: \"" + path + "\" is not a path inside the libraries folder");
    EXPECT_TRUE(items.empty()) << path;
  }
  const std::vector<std::string> fabric_names = {"../../evil", "/etc/evil", "g:..:1", "g:a:..",
                                                 "..:a:1", "::", "g:a/..:1", "g:a:1:/../../x"};
  for (const auto& name : fabric_names) {
    json fabric = {{"libraries", json::array({{{"name", "g:good:1"}}, {{"name", name}}})}};
    std::vector<DownloadItem> items;
    const auto status = fabric_library_items(fabric, layout, official, items);
    ASSERT_FALSE(status) << name;
    EXPECT_NE(status.error().find("is not a path inside the libraries folder"), std::string::npos)
        << status.error();
    EXPECT_TRUE(items.empty()) << name;
  }
}

// Only a whole ".." component leaves the folder; dots inside a name and "." components are
// accepted.
TEST(LibraryItems, AcceptNamesThatOnlyLookLikeParentFolders) {
  json version = {{"libraries", json::array({
      {{"downloads", {{"artifact", {{"path", "..a/b.jar"}}}}}},
      {{"downloads", {{"artifact", {{"path", "a../b...jar"}}}}}},
      {{"downloads", {{"artifact", {{"path", "./a/./b.jar"}}}}}},
  })}};
  std::vector<DownloadItem> items;
  ASSERT_TRUE(vanilla_library_items(version, layout, official, items));
  EXPECT_EQ(items.size(), 3u);
}

using test::realworld_dir;
using test::running_in_ci;

// Loads the stored version document before each test. When the file is absent the test is skipped,
// except under CI, where it fails instead.
class RealVersionDocument : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto path = realworld_dir() / "26.2.json";
    if (!fs::exists(path)) {
      // FAIL() returns from SetUp, so the skip below is reached only outside CI.
      if (running_in_ci()) FAIL() << "missing " << path << " (required when CI=true)";
      GTEST_SKIP() << "the real documents are not beside the repository: " << path;
    }
    auto text = read_whole_file(path);
    ASSERT_TRUE(text) << path;
    auto parsed = parse_version_document(*text);
    ASSERT_TRUE(parsed) << parsed.error();
    document_ = std::move(*parsed);
  }

  // EXPECT rather than ASSERT lets the helper return a value; a failed call is recorded and
  // whatever items were gathered are still returned.
  std::vector<DownloadItem> items_on(std::string_view os_name) const {
    std::vector<DownloadItem> items;
    EXPECT_TRUE(vanilla_library_items(document_, layout, official, items, os_name));
    return items;
  }

  json document_;
};

// Compares the stored document's SHA-1 with the hash the stored manifest lists for its id, tying
// the counts below to that exact document. If the id appears more than once, the last entry's hash
// is the one compared.
TEST_F(RealVersionDocument, IsTheOneTheVersionManifestLists) {
  const auto manifest_text = read_whole_file(realworld_dir() / "version_manifest_v2.json");
  ASSERT_TRUE(manifest_text);
  const auto manifest = json::parse(*manifest_text);
  std::string listed;
  for (const auto& version : manifest.at("versions"))
    if (version.at("id") == "26.2") listed = version.at("sha1");
  ASSERT_FALSE(listed.empty()) << "26.2 is not in the manifest";
  const auto actual = platform::sha1_file(realworld_dir() / "26.2.json");
  ASSERT_TRUE(actual) << actual.error();
  EXPECT_EQ(*actual, listed);
}

// Both counts come from the same document, so their difference comes from entries whose rules
// allow only one of the two systems.
TEST_F(RealVersionDocument, GivesTheLibraryCountsOfEachSystem) {
  EXPECT_EQ(items_on("windows").size(), 88u);
  EXPECT_EQ(items_on("linux").size(), 68u);
}

// Every linux item must carry a size, a hash and a url; the hash is 40 characters long and the url
// starts with the fixed library host prefix.
TEST_F(RealVersionDocument, GivesCompleteLibraryItemsInsideTheLibrariesFolder) {
  for (const auto& item : items_on("linux")) {
    EXPECT_TRUE(item.size && item.sha1 && item.url) << item.path;
    EXPECT_EQ(item.sha1->size(), 40u) << item.path;
    EXPECT_TRUE(item.url->starts_with("https://libraries.minecraft.net/")) << *item.url;
    // lexically_relative gives an empty path when no relative path exists, and one starting with
    // ".." when the item lies outside, so either case fails the check.
    const auto relative = item.path.lexically_relative(layout.libraries_dir());
    EXPECT_FALSE(relative.empty() || *relative.begin() == "..") << item.path;
    // The copy source mirrors that relative path under the official libraries folder.
    EXPECT_EQ(item.copy_from, official / "libraries" / relative);
  }
}

// The expected sizes add a fixed 7 to the vanilla counts checked above, plus one for the client
// jar, which back() shows comes last.
TEST_F(RealVersionDocument, MakesAClassPathWithEachLibraryOnce) {
  const auto fabric = parse_embedded_fabric_json();
  ASSERT_TRUE(fabric) << fabric.error();
  const auto windows = library_list(document_, *fabric, layout, "windows");
  ASSERT_TRUE(windows) << windows.error();
  EXPECT_EQ(windows->size(), 7u + 88u + 1u);
  EXPECT_EQ(windows->back(), client_jar_path(layout));
  const auto linux = library_list(document_, *fabric, layout, "linux");
  ASSERT_TRUE(linux) << linux.error();
  EXPECT_EQ(linux->size(), 7u + 68u + 1u);
}

// String arguments carry no rules and are skipped. An object argument without rules gets null,
// which rules_allow allows everywhere, so it would appear in both lists and break the empty linux
// expectation.
TEST_F(RealVersionDocument, KeepsOnlyTheWindowsJvmArgumentOnWindows) {
  std::vector<std::string> kept_on_windows, kept_on_linux;
  for (const auto& argument : document_.at("arguments").at("jvm")) {
    if (!argument.is_object()) continue;
    const auto rules = argument.value("rules", json());
    if (rules_allow(rules, "windows")) kept_on_windows.push_back(argument.at("value").dump());
    if (rules_allow(rules, "linux")) kept_on_linux.push_back(argument.at("value").dump());
  }
  ASSERT_EQ(kept_on_windows.size(), 1u);
  EXPECT_NE(kept_on_windows[0].find("HeapDumpPath"), std::string::npos);
  EXPECT_TRUE(kept_on_linux.empty());
}

}  // namespace
}  // namespace velka
