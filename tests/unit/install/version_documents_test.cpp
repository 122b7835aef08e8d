#include "install/version_documents.h"

#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "embedded/embedded_files.h"
#include "harness/system_values.h"
#include "harness/whole_file.h"
#include "install/library_items.h"
#include "install/library_rules.h"
#include "util/safe_paths.h"
#include "util/sha1.h"

namespace velka {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const DataLayout layout{"/data"};
const fs::path official = "/official";

json embedded_version() {
  auto parsed = parse_embedded_version_json();
  EXPECT_TRUE(parsed) << parsed.error();
  return parsed ? *parsed : json();
}

json embedded_fabric() {
  auto parsed = parse_embedded_fabric_json();
  EXPECT_TRUE(parsed) << parsed.error();
  return parsed ? *parsed : json();
}

TEST(EmbeddedDocuments, AreTheGameVersionAndTheFabricProfile) {
  const auto version = embedded_version();
  EXPECT_EQ(version.at("id"), "26.2");
  EXPECT_EQ(version.at("assetIndex").at("id"), "32");
  EXPECT_EQ(version.at("javaVersion").at("majorVersion"), 25);
  EXPECT_TRUE(version.at("downloads").at("client").contains("url"));
  EXPECT_EQ(version.at("arguments").at("game").size(), 26u);
  EXPECT_EQ(version.at("arguments").at("jvm").size(), 13u);

  const auto fabric = embedded_fabric();
  EXPECT_EQ(fabric.at("id"), "fabric-loader-0.19.5-26.2");
  EXPECT_EQ(fabric.at("inheritsFrom"), "26.2");
  EXPECT_EQ(fabric.at("mainClass"), "net.fabricmc.loader.impl.launch.knot.KnotClient");
  EXPECT_EQ(fabric.at("arguments").at("jvm"),
            json::array({"-DFabricMcEmu= net.minecraft.client.main.Main "}));
  const auto& libraries = fabric.at("libraries");
  ASSERT_EQ(libraries.size(), 7u);
  EXPECT_EQ(libraries.back(), json({{"name", "net.fabricmc:fabric-loader:0.19.5"},
                                    {"url", "https://maven.fabricmc.net/"}}));
}

// The version document is the publisher's own, byte for byte: the SHA-1 the publisher's
// version manifest lists for 26.2.
TEST(EmbeddedDocuments, VersionDocumentIsThePublishersOwn) {
  const auto bytes = embedded::game_version_json();
  EXPECT_EQ(bytes.size(), 51781u);
  Sha1 digest;
  digest.update({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
  EXPECT_EQ(digest.finish(), "c75d82e7fa6eca5a043dab0c6cf77cb8317644f4");
}

TEST(EmbeddedDocuments, HaveLibrariesForEverySystem) {
  std::map<std::string, int> by_os;
  std::set<std::string> paths;
  const auto libraries = embedded_version().at("libraries");
  for (const auto& library : libraries) {
    const auto rules = library.value("rules", json());
    by_os[rules.is_null() ? "any" : rules.at(0).at("os").at("name").get<std::string>()]++;
    paths.insert(library.at("downloads").at("artifact").at("path").get<std::string>());
  }
  EXPECT_EQ(by_os, (std::map<std::string, int>{{"any", 54}, {"windows", 34}, {"osx", 29},
                                               {"linux", 14}}));
  EXPECT_EQ(paths.size(), libraries.size()) << "two entries share an artifact path";
}

TEST(EmbeddedDocuments, GiveTheLibraryItemsOfEachSystem) {
  const auto version = embedded_version();
  for (const auto& [os_name, count] :
       std::vector<std::pair<std::string, std::size_t>>{{"windows", 88}, {"linux", 68}}) {
    std::vector<DownloadItem> items;
    ASSERT_TRUE(vanilla_library_items(version, layout, official, items, os_name));
    EXPECT_EQ(items.size(), count) << os_name;
    std::size_t natives = 0;
    for (const auto& item : items) {
      EXPECT_TRUE(item.size && item.sha1 && item.url) << item.path;
      if (item.path.filename().string().find("natives-") != std::string::npos) {
        ++natives;
        EXPECT_NE(item.path.filename().string().find("natives-" + os_name), std::string::npos)
            << item.path;
      }
    }
    EXPECT_GT(natives, 0u) << os_name;
  }

  std::vector<DownloadItem> items;
  ASSERT_TRUE(fabric_library_items(embedded_fabric(), layout, official, items));
  ASSERT_EQ(items.size(), 7u);
  EXPECT_EQ(items.back().path,
            "/data/libraries/net/fabricmc/fabric-loader/0.19.5/fabric-loader-0.19.5.jar");
  for (const auto& item : items) EXPECT_TRUE(item.url->starts_with("https://maven.fabricmc.net/"));
}

// The stand-in profile cannot know the real jars' sizes and digests, so it gives none: every
// Fabric jar is then checked as the loader's is (a whole zip archive), and a real download
// is never held against an invented figure.
TEST(EmbeddedDocuments, TheStandInProfileGivesNoSizeOrDigestForAnyLibrary) {
  const auto embedded = embedded::fabric_profile_json();
  const auto stand_in = read_whole_file(fs::path(VELKA_SOURCE_DIR) / "assets" / "versions" /
                                        "fabric-loader-0.19.5-26.2.json");
  ASSERT_TRUE(stand_in);
  if (std::string_view(reinterpret_cast<const char*>(embedded.data()), embedded.size()) !=
      *stand_in) {
    GTEST_SKIP() << "this build embeds a profile of its own";
  }
  std::vector<DownloadItem> items;
  ASSERT_TRUE(fabric_library_items(embedded_fabric(), layout, official, items));
  for (const auto& item : items) {
    EXPECT_EQ(item.size, std::nullopt) << item.path;
    EXPECT_EQ(item.sha1, std::nullopt) << item.path;
  }
  const json fabric = embedded_fabric();
  for (const auto& library : fabric.at("libraries")) {
    for (const char* digest : {"md5", "sha1", "sha256", "sha512", "size"}) {
      EXPECT_FALSE(library.contains(digest)) << library.at("name") << ' ' << digest;
    }
  }
}

TEST(EmbeddedDocuments, LibraryListHoldsFabricThenGameLibrariesOnceAndTheGameJarLast) {
  const json version = embedded_version();
  const json fabric = embedded_fabric();
  const auto windows = library_list(version, fabric, layout, "windows");
  ASSERT_TRUE(windows) << windows.error();
  EXPECT_EQ(windows->size(), 96u);
  EXPECT_EQ(windows->front().generic_string().find("/data/libraries/org/ow2/asm/"), 0u);
  EXPECT_EQ(windows->back(), "/data/versions/26.2/26.2.jar");
  EXPECT_EQ(std::set<fs::path>(windows->begin(), windows->end()).size(), windows->size());

  const std::map<std::string_view, std::size_t> size_on = {{"linux", 7u + 68u + 1u},
                                                           {"windows", 96u}};
  const auto here = library_list(version, fabric, layout);
  ASSERT_TRUE(here) << here.error();
  EXPECT_EQ(here->size(), size_on.at(test::system_values().rules_os_name));
}

TEST(LibraryList, KeepsTheFirstOfEqualPathsAndAlwaysAppendsTheGameJar) {
  const auto fabric = json::parse(R"({"libraries": [{"name": "g:a:1"}, {"name": "g:a:1"}]})");
  const auto version = json::parse(R"({"libraries": [
      {"downloads": {"artifact": {"path": "g/a/1/a-1.jar"}}},
      {"downloads": {"artifact": {"path": "g//a/1/a-1.jar"}}},
      {"downloads": {"artifact": {"path": "v.jar"}}},
      {"downloads": {"artifact": {"path": "versions/26.2/26.2.jar"}}}
  ]})");
  const DataLayout flat{"/data"};
  const auto list = library_list(version, fabric, flat, "linux");
  ASSERT_TRUE(list) << list.error();
  EXPECT_EQ(*list, (std::vector<fs::path>{"/data/libraries/g/a/1/a-1.jar", "/data/libraries/v.jar",
                                          "/data/libraries/versions/26.2/26.2.jar",
                                          "/data/versions/26.2/26.2.jar"}));

  const auto empty = library_list(json::object(), json::object(), flat, "linux");
  ASSERT_TRUE(empty);
  EXPECT_EQ(*empty, std::vector<fs::path>{"/data/versions/26.2/26.2.jar"});
}

TEST(LibraryList, FailsOnAPathThatLeavesTheLibrariesFolder) {
  const auto fabric = json::parse(R"({"libraries": [{"name": "../../outside"}]})");
  const auto list = library_list(json::object(), fabric, layout, "linux");
  ASSERT_FALSE(list);
  EXPECT_EQ(list.error(), "library: \"../../outside\" is not a path inside the libraries folder");
}

TEST(VersionPaths, LieInTheVersionsFolder) {
  EXPECT_EQ(version_json_path(layout), "/data/versions/26.2/26.2.json");
  EXPECT_EQ(fabric_json_path(layout),
            "/data/versions/fabric-loader-0.19.5-26.2/fabric-loader-0.19.5-26.2.json");
  EXPECT_EQ(client_jar_path(layout), "/data/versions/26.2/26.2.jar");
  EXPECT_EQ(official_client_jar_path(official), "/official/versions/26.2/26.2.jar");
}

TEST(ClientJarItem, ComesFromTheClientDownload) {
  const auto version = embedded_version();
  const auto& client = version.at("downloads").at("client");
  const auto item = client_jar_item(version, layout, official);
  EXPECT_EQ(item.path, "/data/versions/26.2/26.2.jar");
  EXPECT_EQ(item.size, client.at("size").get<std::uint64_t>());
  EXPECT_EQ(item.sha1, client.at("sha1").get<std::string>());
  EXPECT_EQ(item.url, client.at("url").get<std::string>());
  EXPECT_TRUE(item.url->starts_with("https://piston-data.mojang.com/"));
  EXPECT_EQ(item.copy_from, "/official/versions/26.2/26.2.jar");

  const auto bare = client_jar_item(json::parse(R"({"downloads": {"client": 5}})"), layout,
                                    std::nullopt);
  EXPECT_EQ(bare.path, "/data/versions/26.2/26.2.jar");
  EXPECT_FALSE(bare.size || bare.sha1 || bare.url || bare.copy_from);
}

TEST(AssetIndex, IdIsTheDocumentsTextElse32) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {R"({"assetIndex": {"id": "17"}})", "17"},
      {R"({"assetIndex": {"id": 17}})", "32"},
      {R"({"assetIndex": "17"})", "32"},
      {"{}", "32"},
      {"[]", "32"},
  };
  for (const auto& [text, id] : cases) EXPECT_EQ(asset_index_id(json::parse(text)), id) << text;
  EXPECT_EQ(asset_index_id(embedded_version()), "32");
}

TEST(AssetIndex, ItemComesFromTheAssetIndexReference) {
  const auto version = embedded_version();
  const auto& index = version.at("assetIndex");
  const auto item = asset_index_item(version, layout, official);
  ASSERT_TRUE(item) << item.error();
  EXPECT_EQ(item->path, "/data/assets/indexes/32.json");
  EXPECT_EQ(item->size, index.at("size").get<std::uint64_t>());
  EXPECT_EQ(item->sha1, index.at("sha1").get<std::string>());
  EXPECT_TRUE(item->url->starts_with("https://piston-meta.mojang.com/"));
  EXPECT_EQ(item->copy_from, "/official/assets/indexes/32.json");

  const auto without_official = asset_index_item(version, layout, std::nullopt);
  ASSERT_TRUE(without_official);
  EXPECT_EQ(without_official->copy_from, std::nullopt);
}

TEST(AssetIndex, RefusesAnIdThatLeavesTheAssetsFolder) {
  for (const auto* id : {"../../../outside", "../x", "a/../../b", "..\\x"}) {
    const json version = {{"assetIndex", {{"id", id}}}};
    const auto item = asset_index_item(version, layout, official);
    ASSERT_FALSE(item) << id;
    EXPECT_EQ(item.error(), std::string("asset index: \"indexes/") + id +
                                ".json\" is not a path inside the assets folder");
  }
  const json nested = {{"assetIndex", {{"id", "a/b"}}}};
  const auto item = asset_index_item(nested, layout, official);
  ASSERT_TRUE(item) << item.error();
  EXPECT_EQ(item->path, "/data/assets/indexes/a/b.json");
}

TEST(JoinInside, RefusesEmptyAbsoluteAndParentPaths) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"a/b.jar", true},  {"a/./b", true},   {"..a/b", true},   {"a..b", true},
      {"a/b..", true},    {"...", true},     {"", false},       {"..", false},
      {"a/..", false},    {"../a", false},   {"a/../b", false}, {"a\\..\\b", false},
      {"/a", false},      {"\\a", false},    {"//a", false},    {"a//../b", false},
  };
  for (const auto& [relative, inside] : cases) {
    const auto joined = join_inside("/folder", relative, "test");
    EXPECT_EQ(joined.ok(), inside) << relative;
    if (joined) {
      EXPECT_EQ(*joined, fs::path("/folder") / relative);
    } else {
      EXPECT_EQ(joined.error(), "\"" + relative + "\" is not a path inside the test folder");
    }
  }
}

// Plain text is read by a scanner of our own, anything else by the JSON library: either way
// the tree is the one the library's reader builds.
TEST(ParseVersionDocument, BuildsTheTreeTheJsonLibraryBuilds) {
  const std::vector<std::string> texts = {
      std::string(embedded_version_json_text()),
      std::string(embedded_fabric_json_text()),
      R"({"a":[1,-2,0,{"b":null,"c":true,"d":false}],"e":"x","f":[],"g":{}})",
      " { \"a\" :\t[ 1 , \"two\" ] ,\r\n \"b\" : { } } \n",
      R"({"a":1,"b":{"c":2},"a":3})",                // a repeated key: the last counts
      R"({"a":1.5,"b":-0,"c":2e3})",                 // fractions and exponents
      R"({"a":"caf\u00e9 \"quoted\"\n","b":"\/"})",  // escapes
      "{\"a\":\"caf\xC3\xA9\"}",                     // text beyond ASCII
      R"({"a":18446744073709551615,"b":18446744073709551616,"c":-9223372036854775808})",
      "7",
      R"("text")",
  };
  for (const std::string& text : texts) {
    const auto parsed = parse_version_document(text);
    ASSERT_TRUE(parsed) << text << ": " << parsed.error();
    EXPECT_EQ(*parsed, json::parse(text)) << text;
  }
}

TEST(ParseVersionDocument, RefusesWhatTheJsonLibraryRefuses) {
  for (const std::string text :
       {"", "{", "{\"a\":1,}", "[1 2]", "{\"a\":01}", "{\"a\":1} x", "{\"a\" 1}", "nul", "\"a"}) {
    EXPECT_FALSE(parse_version_document(text)) << text;
    EXPECT_FALSE(json::accept(text)) << text;
  }
}

TEST(ParseVersionDocument, GivesTheReadersErrorText) {
  const auto parsed = parse_version_document("{\"id\": ");
  ASSERT_FALSE(parsed);
  EXPECT_NE(parsed.error().find("parse error"), std::string::npos) << parsed.error();
}

}  // namespace
}  // namespace velka
