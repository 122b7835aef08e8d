/*
 * Tests the asset install stage. It covers where the index and official copies live, which hashes
 * are accepted, and how index entries become DownloadItems. Each item is stored under
 * objects/<first two hash characters>/<hash> and downloaded from base_url/<two characters>/<hash>,
 * with an optional copy source in the official folder. The install_asset_objects tests give a
 * download address that can never succeed, so an object not already in place can only arrive as a
 * checked copy. The InstallProgress counters then show what was counted and written.
 */
#include "install/assets.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "harness/temp_dir.h"
#include "options_test_files.h"
#include "util/path_text.h"
#include "util/sha1.h"

namespace velka {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const std::string hash_a = "ab" + std::string(38, '1');
const std::string hash_b = "CD" + std::string(38, 'F');

// The items of an index text, as the "Assets" stage makes them.
Result<std::vector<DownloadItem>> items_of(std::string_view text, const DataLayout& layout,
                                           const std::optional<fs::path>& official_dir,
                                           std::string_view base_url) {
  // A read failure is passed on unchanged, so the error tests see read_asset_index's own text.
  Result<std::vector<AssetEntry>> entries = read_asset_index(text);
  if (!entries) return entries.failure();
  return asset_object_items(std::move(*entries), layout, official_dir, base_url);
}

TEST(AssetPaths, IndexAndOfficialPaths) {
  const DataLayout data("/data");
  EXPECT_EQ(asset_index_path(data), fs::path("/data/assets/indexes/32.json"));
  EXPECT_EQ(official_asset_path("/official", "objects/ab/" + hash_a),
            fs::path("/official/assets/objects/ab/" + hash_a));
}

TEST(AssetPaths, OnlyFortyHexadecimalDigitsAreHashes) {
  struct Case {
    std::string hash;
    bool accepted;
  };
  // Only exactly 40 characters, each a hexadecimal digit of either case, are accepted. The ../, /,
  // g and embedded-NUL cases fail even though each is 40 characters long.
  const std::vector<Case> cases = {
      {hash_a, true},
      {hash_b, true},
      {std::string(39, 'a'), false},
      {std::string(41, 'a'), false},
      {"", false},
      {"../" + std::string(37, 'a'), false},
      {"/" + std::string(39, 'a'), false},
      {std::string(39, 'a') + "g", false},
      {std::string(20, 'a') + std::string(1, '\0') + std::string(19, 'a'), false},
      {"..", false},
  };
  for (const Case& c : cases) EXPECT_EQ(is_asset_hash(c.hash), c.accepted) << c.hash;
}

TEST(AssetObjectItems, OneItemPerStringHashInKeyOrder) {
  // Six entries give four items. e has no hash and f's hash is a number, so both are skipped,
  // while c's negative size and d's string size only lose the size. The json object sorts its
  // keys, so the dumped text lists a/first.png first.
  const json index = {{"objects",
                       {{"b/second.ogg", {{"hash", hash_b}, {"size", 7}}},
                        {"a/first.png", {{"hash", hash_a}, {"size", 12}}},
                        {"c/negative", {{"hash", hash_a}, {"size", -1}}},
                        {"d/text size", {{"hash", hash_b}, {"size", "7"}}},
                        {"e/no hash", {{"size", 3}}},
                        {"f/number hash", {{"hash", 5}}}}}};
  const DataLayout data("/data");
  const auto items = items_of(index.dump(), data, fs::path("/official"), "http://host/base");
  ASSERT_TRUE(items.ok()) << items.error();
  ASSERT_EQ(items->size(), 4u);
  const DownloadItem& first = (*items)[0];
  // The stored path and the URL both use the hash's first two characters as a subfolder. The URL
  // appends them to base_url after a slash.
  EXPECT_EQ(first.path, fs::path("/data/assets/objects/ab/" + hash_a));
  EXPECT_EQ(first.size, std::optional<std::uint64_t>(12));
  EXPECT_EQ(first.sha1, hash_a);
  EXPECT_EQ(first.copy_from, fs::path("/official/assets/objects/ab/" + hash_a));
  EXPECT_EQ(first.url, "http://host/base/ab/" + hash_a);
  // hash_b's uppercase letters are kept as given in both the path and the URL.
  EXPECT_EQ((*items)[1].path, fs::path("/data/assets/objects/CD/" + hash_b));
  EXPECT_EQ((*items)[1].url, "http://host/base/CD/" + hash_b);
  EXPECT_EQ((*items)[2].size, std::nullopt);
  EXPECT_EQ((*items)[3].size, std::nullopt);

  // Without an official folder an item has no copy source, so it can only be downloaded.
  const auto without_official = items_of(index.dump(), data, std::nullopt, "http://host");
  ASSERT_TRUE(without_official.ok());
  EXPECT_EQ((*without_official)[0].copy_from, std::nullopt);
}

TEST(AssetObjectItems, NoObjectsGiveNoItems) {
  // A missing objects key, an objects value that is an array or string, or a top-level array is
  // not an error; each simply yields nothing to install.
  for (const json& index : {json::object(), json{{"objects", json::array()}},
                            json{{"objects", "text"}}, json::array()}) {
    const auto items = items_of(index.dump(), DataLayout("/data"), std::nullopt, "http://h");
    ASSERT_TRUE(items.ok()) << index;
    EXPECT_TRUE(items->empty()) << index;
  }
}

// Only string hashes of entries right inside the top-level `objects` count; repeated keys
// count as a value tree keeps them: the last one.
TEST(AssetObjectItems, OnlyEntriesOfTheTopLevelObjectsCount) {
  const std::string a = hash_a;
  const std::string b = hash_b;
  // Nested or array-wrapped objects are ignored. A later objects replaces an earlier one even when
  // it is an array. A hash inside meta is not the entry's. A repeated hash key keeps b. Array or
  // string entries and array hashes give nothing.
  const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
      {R"({"other":{"objects":{"x":{"hash":")" + a + R"("}}}})", {}},
      {R"([{"objects":{"x":{"hash":")" + a + R"("}}}])", {}},
      {R"({"objects":{"x":{"hash":")" + a + R"("}},"objects":{"y":{"hash":")" + b + R"("}}})", {b}},
      {R"({"objects":{"x":{"hash":")" + a + R"("}},"objects":[]})", {}},
      {R"({"objects":{"x":{"meta":{"hash":")" + b + R"("},"hash":")" + a + R"("}}})", {a}},
      {R"({"objects":{"x":{"hash":")" + a + R"(","hash":")" + b + R"("}}})", {b}},
      {R"({"objects":{"x":[{"hash":")" + a + R"("}],"y":"text","z":{"hash":[")" + b + R"("]}}})",
       {}},
  };
  for (const auto& [text, hashes] : cases) {
    const auto items = items_of(text, DataLayout("/data"), std::nullopt, "http://h");
    ASSERT_TRUE(items.ok()) << text << ": " << items.error();
    std::vector<std::string> found;
    // A hashless item would show up as none, which no case expects, so it would fail the
    // comparison.
    for (const DownloadItem& item : *items) found.push_back(item.sha1.value_or("none"));
    EXPECT_EQ(found, hashes) << text;
  }
}

TEST(AssetObjectItems, HashesThatAreNotFortyDigitsAreRefused) {
  // A missing or non-string hash is skipped, but a string hash that is not 40 hex digits fails the
  // whole index. The error names the entry's key and the hash in JSON quoting.
  for (const std::string& hash : {std::string("../../../../etc/passwd"), std::string("a"),
                                  "/" + std::string(39, '0'), std::string(40, 'z')}) {
    const json index = {{"objects",
                         {{"fine", {{"hash", hash_a}, {"size", 1}}},
                          {"minecraft/bad", {{"hash", hash}, {"size", 1}}}}}};
    const auto items = items_of(index.dump(), DataLayout("/data"), std::nullopt, "http://h");
    ASSERT_FALSE(items.ok()) << hash;
    EXPECT_EQ(items.error(),
              "asset index: the hash of \"minecraft/bad\" is not 40 hexadecimal "
              "digits: " +
                  json(hash).dump());
    EXPECT_EQ(items.error_kind(), ErrorKind::invalid);
  }
}

// An index that cannot be read is named with why; one that reads but is no index says so.
TEST(InstallAssetObjects, IndexProblemsGiveTheirTexts) {
  test::TempDir temp;
  const DataLayout data(temp.path());
  const fs::path index = asset_index_path(data);
  // Each call starts a fresh install with fresh progress, so only the folder's current state
  // decides the error text.
  const auto error_text = [&] {
    InstallProgress progress;
    return install_asset_objects(data, std::nullopt, "http://127.0.0.1:9", progress, false, {})
        .error();
  };
  EXPECT_EQ(error_text(), path_text(index) + ": not found");

  test::write_file(index, "{\"objects\": ");
  EXPECT_TRUE(error_text().starts_with("asset index: [json.exception.parse_error")) << error_text();

  // One byte over the size no real index comes near; sparse, so it takes no room.
  fs::resize_file(index, (64u << 20) + 1);
  // 64u << 20 is 67108864. A file one byte larger is refused on size, with the limit stated in
  // bytes.
  EXPECT_EQ(error_text(), path_text(index) + ": larger than 67108864 bytes");

  fs::remove(index);
  // A folder at the index path gets its own text rather than a read error.
  fs::create_directory(index);
  EXPECT_EQ(error_text(), path_text(index) + ": a folder");
}

TEST(InstallAssetObjects, EmptyIndexSucceedsWithAnEmptyBatch) {
  test::TempDir temp;
  const DataLayout data(temp.path());
  test::write_file(asset_index_path(data), R"({"objects": {}})");
  InstallProgress progress;
  // The counters start nonzero to show that the install resets them to the batch size, zero here,
  // even in a deep install.
  progress.total = 9;
  progress.done = 4;
  EXPECT_TRUE(
      install_asset_objects(data, std::nullopt, "http://127.0.0.1:9", progress, true, {}).ok());
  EXPECT_EQ(progress.total.load(), 0u);
  EXPECT_EQ(progress.done.load(), 0u);
}

TEST(InstallAssetObjects, CopiesFromTheOfficialFolderAndChecksTheCopy) {
  test::TempDir temp;
  const DataLayout data(temp.path() / "data");
  const fs::path official = temp.path() / "official";
  const std::string bytes = "sound";
  // The index holds the real SHA-1 of the bytes, so a copy is accepted only if its content hashes
  // to it.
  Sha1 digest;
  digest.update(bytes);
  const std::string hash = digest.finish();
  const fs::path placed = data.assets_dir() / "objects" / hash.substr(0, 2) / hash;
  test::write_file(asset_index_path(data),
                   json{{"objects", {{"s", {{"hash", hash}, {"size", bytes.size()}}}}}}.dump());
  // Nothing answers on this port: only a copy can place the file.
  const std::string nowhere = "http://127.0.0.1:9";
  // No waits between attempts, so the failing downloads do not pause the test.
  const FetchOptions no_waits{.attempt_waits = {}};

  // The official copy has the right length but different bytes, so its hash check fails. The
  // download that follows fails too, and nothing is left at the target path.
  test::write_file(official_asset_path(official, "objects/" + hash.substr(0, 2) + "/" + hash),
                   "SOUND");
  InstallProgress progress;
  const Status bad_copy = install_asset_objects(data, official, nowhere, progress, false, no_waits);
  EXPECT_TRUE(bad_copy.error().starts_with("download failed: ")) << bad_copy.error();
  EXPECT_FALSE(fs::exists(placed));

  // Progress is reused from the failed run, yet bytes_written comes to exactly this copy's five
  // bytes.
  test::write_file(official_asset_path(official, "objects/" + hash.substr(0, 2) + "/" + hash),
                   bytes);
  EXPECT_TRUE(install_asset_objects(data, official, nowhere, progress, false, no_waits).ok());
  EXPECT_EQ(test::read_file(placed), bytes);
  EXPECT_EQ(progress.bytes_written.load(), bytes.size());
}

// Objects already in place count in the batch from its start, whether or not they are
// looked at again: a normal install never fetches them, a deep one checks their hashes. A
// name repeated for one hash counts twice.
TEST(InstallAssetObjects, ObjectsInPlaceCountAsDoneFromTheStart) {
  test::TempDir temp;
  const DataLayout data(temp.path() / "data");
  const fs::path official = temp.path() / "official";
  json objects = json::object();
  std::vector<std::string> hashes;
  for (const std::string bytes : {"first", "second", "third"}) {
    Sha1 digest;
    digest.update(bytes);
    const std::string hash = digest.finish();
    const std::string relative = "objects/" + hash.substr(0, 2) + "/" + hash;
    objects["name of " + bytes] = {{"hash", hash}, {"size", bytes.size()}};
    // The first two are in place, the third only in the official folder.
    test::write_file(
        bytes == "third" ? official_asset_path(official, relative) : data.assets_dir() / relative,
        bytes);
    hashes.push_back(hash);
  }
  // A second name for the first hash and a hashless entry that is skipped make four counted
  // objects: first twice, second, third.
  objects["another name of first"] = {{"hash", hashes[0]}, {"size", 5}};
  objects["no hash"] = {{"size", 1}};
  test::write_file(asset_index_path(data), json{{"objects", objects}}.dump());
  for (const bool deep : {false, true}) {
    InstallProgress progress;
    const Status placed = install_asset_objects(data, official, "http://127.0.0.1:9", progress,
                                                deep, {.attempt_waits = {}});
    ASSERT_TRUE(placed.ok()) << placed.error();
    EXPECT_EQ(progress.total.load(), 4u) << deep;
    EXPECT_EQ(progress.done.load(), 4u) << deep;
    // Only third is copied, writing five bytes. By the deep run third is already in place from the
    // first run, and every hash check passes, so nothing is written.
    EXPECT_EQ(progress.bytes_written.load(), deep ? 0u : 5u) << deep;
  }
}

// An index long enough for the objects to be looked at while it is still read: those missing
// (every third here) are copied, whatever run of entries they fall in; and when a repeated
// `objects` replaces the entries already read, only those of the last one count.
TEST(InstallAssetObjects, ObjectsLookedAtWhileTheIndexIsReadAreTheIndexs) {
  test::TempDir temp;
  const DataLayout data(temp.path() / "data");
  const fs::path official = temp.path() / "official";
  // Puts object i in the official folder when i is a multiple of three and directly in place
  // otherwise, then returns its index entry text.
  const auto object_entry = [&](std::size_t i) {
    const std::string bytes = "object " + std::to_string(i);
    Sha1 digest;
    digest.update(bytes);
    const std::string hash = digest.finish();
    const std::string relative = "objects/" + hash.substr(0, 2) + "/" + hash;
    test::write_file(
        i % 3 == 0 ? official_asset_path(official, relative) : data.assets_dir() / relative, bytes);
    return json{{"hash", hash}, {"size", bytes.size()}}.dump();
  };
  // Builds the objects text from raw strings with decimal-string keys, so the repeated objects key
  // below can appear, which a json object value could not hold.
  const auto objects_text = [&](std::size_t from, std::size_t to) {
    std::string text = "{";
    for (std::size_t i = from; i < to; ++i) {
      if (i > from) text += ',';
      text += json(std::to_string(i)).dump();
      text += ':';
      text += object_entry(i);
    }
    return text + "}";
  };
  // Three whole multiples of kEntriesReadStep plus seven, so the entry count is not a multiple of
  // the step.
  const std::size_t many = 3 * kEntriesReadStep + 7;
  struct Case {
    std::string index;
    std::size_t entries;
  };
  const std::vector<Case> cases = {
      {R"({"objects":)" + objects_text(0, many) + "}", many},
      {R"({"objects":)" + objects_text(0, many) + R"(,"objects":)" + objects_text(many, many + 30) +
           "}",
       30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entries);
    test::write_file(asset_index_path(data), c.index);
    InstallProgress progress;
    const Status placed = install_asset_objects(data, official, "http://127.0.0.1:9", progress,
                                                false, {.attempt_waits = {}});
    ASSERT_TRUE(placed.ok()) << placed.error();
    EXPECT_EQ(progress.total.load(), c.entries);
    EXPECT_EQ(progress.done.load(), c.entries);
    // Some objects existed only in the official folder, so each first run copies at least one.
    EXPECT_GT(progress.bytes_written.load(), 0u);
    // A second run that writes nothing shows each copy made in the first run landed where the
    // index expects it.
    InstallProgress again;
    ASSERT_TRUE(install_asset_objects(data, official, "http://127.0.0.1:9", again, false,
                                      {.attempt_waits = {}})
                    .ok());
    EXPECT_EQ(again.bytes_written.load(), 0u) << "every object was put in place";
  }
}

}  // namespace
}  // namespace velka
