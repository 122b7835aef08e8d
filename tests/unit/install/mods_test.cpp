/*
 * Checks the fixed mod table, which rows a configuration selects, and what install_mods does to a
 * mods folder: it downloads selected rows, deletes switched-off and stale jars, and writes the two
 * embedded jars. ModServer rewrites every table row to point at a local HTTP server that serves
 * distinct small content per slug and counts requests. Tests can therefore check both the files
 * written and how many downloads happened. The install helper runs one install over a given table
 * and folder with very short retry waits, and each test works in its own temporary folder.
 */
#include "install/mods.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "embedded/embedded_files.h"
#include "harness/http_server.h"
#include "harness/links.h"
#include "harness/system_values.h"
#include "harness/temp_dir.h"
#include "options_test_files.h"
#include "util/sha1.h"

namespace velka {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::read_file;
using test::write_file;

// Returns the digest as text, in the same form the table rows carry, so a served body and its row
// hash agree.
std::string sha1_of(std::string_view text) {
  Sha1 digest;
  digest.update(text);
  return digest.finish();
}

// Copies the bytes into a std::string so they compare directly with file contents read back.
std::string as_text(std::span<const unsigned char> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

std::string vkclient_bytes() {
  return as_text(embedded::vkclient_jar());
}
std::string velkavisuals_bytes() {
  return as_text(embedded::velkavisuals_jar());
}

// Starts from default_config, then sets the five mod switches together and shaders on its own.
// With both false, only the twenty rows outside switched_slugs are selected.
Config config_with_switches(bool on, bool shaders) {
  Config config = default_config();
  config.shaders = shaders;
  config.mod_ias = config.mod_nvidium = config.mod_voicechat = on;
  config.mod_moreculling = config.mod_dynamicfps = on;
  return config;
}

// A set lets membership checks ignore order.
std::set<std::string> slugs_of(const std::vector<ModEntry>& rows) {
  std::set<std::string> slugs;
  for (const auto& row : rows) slugs.insert(row.slug);
  return slugs;
}

std::set<std::string> names_in(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

// The six rows a setting can turn off: five follow a mod switch and iris follows shaders. The
// other twenty rows are always selected.
const std::vector<std::string> switched_slugs = {"dynamic-fps", "ias",       "moreculling",
                                                 "nvidium",     "voicechat", "iris"};

// Serves each table mod under its slug and counts the requests for it. The HTTP
// server is the last member, so it stops before the rest goes.
class ModServer {
 public:
  // A request is counted before the name is looked up, so requests for removed files are counted
  // too. The lock guards both maps against the server's handler threads.
  ModServer() {
    http_.server().Get("/mods/(.*)",
                       [this](const httplib::Request& request, httplib::Response& response) {
                         const std::lock_guard lock(mutex_);
                         const std::string name = request.matches[1];
                         ++requests_[name];
                         const auto found = files_.find(name);
                         if (found == files_.end()) {
                           response.status = 404;
                           return;
                         }
                         response.set_content(found->second, "application/java-archive");
                       });
  }

  // The real table with every row pointing here, at small jars of its own.
  std::vector<ModEntry> table() {
    // Rewrites each row's url, size and sha1 to match content served here, so installs verify
    // against real hashes without reaching the network. Calling it again re-registers the same
    // content.
    std::vector<ModEntry> rows = mod_table();
    for (auto& row : rows) {
      const std::string content = jar_content(row.slug);
      row.url = http_.base_url() + "/mods/" + row.slug;
      row.size = content.size();
      row.sha1 = sha1_of(content);
      put(row.slug, content);
    }
    return rows;
  }
  // The content differs per slug, so reading a file tells which row it came from.
  static std::string jar_content(const std::string& slug) { return "stand-in jar of " + slug; }
  void put(const std::string& name, std::string content) {
    const std::lock_guard lock(mutex_);
    files_[name] = std::move(content);
  }
  void remove(const std::string& name) {
    const std::lock_guard lock(mutex_);
    files_.erase(name);
  }
  // An unseen name reads as zero through the map's operator[].
  int requests(const std::string& name) {
    const std::lock_guard lock(mutex_);
    return requests_[name];
  }
  int all_requests() {
    const std::lock_guard lock(mutex_);
    int total = 0;
    for (const auto& [name, count] : requests_) total += count;
    return total;
  }

 private:
  std::mutex mutex_;
  std::map<std::string, std::string> files_;
  std::map<std::string, int> requests_;
  test::HttpServer http_;
};

const ModEntry& row_of(const std::vector<ModEntry>& table, std::string_view slug) {
  return *std::ranges::find(table, slug, &ModEntry::slug);
}

// One install of `table` into `mods_dir`, with quick retries.
Status install(const Config& config, const fs::path& mods_dir, std::span<const ModEntry> table,
               bool deep = false) {
  // The very short attempt waits keep failing downloads, such as the removed file in
  // FailuresGiveTheirTexts, from slowing the run.
  InstallProgress progress;
  const ModsContext context{
      .mods_dir = mods_dir, .table = table, .fetch = {.attempt_waits = {1ms, 1ms}}};
  return install_mods(config, progress, deep, context);
}

// Order matters because selected_mods returns rows in table order.
TEST(ModTable, HoldsTheTwentySixModsInOrder) {
  const std::vector<std::string> slugs = {"fabric-api",
                                          "sodium",
                                          "lithium",
                                          "ferritecore",
                                          "immediatelyfast",
                                          "entityculling",
                                          "krypton",
                                          "dynamic-fps",
                                          "badoptimizations",
                                          "ksyxis",
                                          "fadeless",
                                          "forcecloseloadingscreen",
                                          "fast-ip-ping",
                                          "modmenu",
                                          "placeholder-api",
                                          "sodium-extra",
                                          "reeses-sodium-options",
                                          "ias",
                                          "cloth-config",
                                          "moreculling",
                                          "nvidium",
                                          "voicechat",
                                          "fabric-language-kotlin",
                                          "yacl",
                                          "zoomify",
                                          "iris"};
  std::vector<std::string> actual;
  for (const auto& row : mod_table()) actual.push_back(row.slug);
  EXPECT_EQ(actual, slugs);
}

// Spot-checks five rows against fixed values; the urls show the plus sign of a file name written
// as %2B.
TEST(ModTable, RowsCarryTheirFileAddressSizeAndHash) {
  struct Case {
    std::string slug, name, file, url, sha1;
    std::uint64_t size;
  };
  const std::vector<Case> cases = {
      {"fabric-api", "Fabric API", "fabric-api-0.161.0+26.2.jar",
       "https://cdn.modrinth.com/data/P7dR8mSH/versions/ewUK83HI/fabric-api-0.161.0%2B26.2.jar",
       "332da34ebb72171e603a0c538de17f4c54ea9e29", 2'566'123},
      {"reeses-sodium-options", "Reese's Sodium Options",
       "reeses-sodium-options-fabric-2.2.4+mc26.2.jar",
       "https://cdn.modrinth.com/data/Bh37bMuy/versions/nnz8j4Hu/"
       "reeses-sodium-options-fabric-2.2.4%2Bmc26.2.jar",
       "2afa030032453550d89ccdf1f235f85c0166568d", 257'483},
      {"fabric-language-kotlin", "Fabric Language Kotlin",
       "fabric-language-kotlin-1.14.4+kotlin.2.5.0.jar",
       "https://cdn.modrinth.com/data/Ha28R6CL/versions/5gm6MHc3/"
       "fabric-language-kotlin-1.14.4%2Bkotlin.2.5.0.jar",
       "0f6486d270a42d8004139b593fee2367756a3b2b", 8'344'584},
      {"ksyxis", "Ksyxis", "Ksyxis-1.4.6.jar",
       "https://cdn.modrinth.com/data/2ecVyZ49/versions/kzLBJQLn/Ksyxis-1.4.6.jar",
       "6de6271329e0c83e3ccc0512a0d3cfcc3e790d3f", 23'873},
      {"iris", "Iris Shaders", "iris-fabric-1.11.4+mc26.2.jar",
       "https://cdn.modrinth.com/data/YL57xq9U/versions/gxZWWnKH/iris-fabric-1.11.4%2Bmc26.2.jar",
       "bd0b24731a94b8fe164531e6345718d30ab08ed2", 2'821'616},
  };
  for (const Case& c : cases) {
    const ModEntry& row = row_of(mod_table(), c.slug);
    EXPECT_EQ(row.name, c.name) << c.slug;
    EXPECT_EQ(row.file, c.file) << c.slug;
    EXPECT_EQ(row.url, c.url) << c.slug;
    EXPECT_EQ(row.sha1, c.sha1) << c.slug;
    EXPECT_EQ(row.size, c.size) << c.slug;
  }
}

// A sha1 must be 40 lowercase hex digits. Every url must sit under the same CDN prefix with any
// plus sign encoded. No two rows may share a file name, since each row is installed under its file
// name in one folder.
TEST(ModTable, EveryRowIsWellFormed) {
  std::set<std::string> files;
  std::uint64_t total_size = 0;
  for (const auto& row : mod_table()) {
    EXPECT_EQ(row.sha1.size(), 40u) << row.slug;
    EXPECT_TRUE(std::ranges::all_of(row.sha1, [](char c) {
      return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
    })) << row.slug;
    EXPECT_TRUE(row.url.starts_with("https://cdn.modrinth.com/data/")) << row.slug;
    EXPECT_EQ(row.url.find('+'), std::string::npos) << row.slug;
    EXPECT_TRUE(row.file.ends_with(".jar")) << row.slug;
    EXPECT_TRUE(files.insert(row.file).second) << row.slug;
    total_size += row.size;
  }
  EXPECT_EQ(total_size, 29'842'541u);
}

// The aliases give file prefixes whose other versions are pruned as stale, as
// PrunesStaleVersionsAndKeepsEveryOtherFile shows. Each embedded jar pairs a fixed file name with
// its prefix and its content.
TEST(ModTable, AliasesAndCompanionModsAreFixed) {
  std::vector<std::pair<std::string, std::string>> aliases;
  for (const auto& alias : mod_aliases()) aliases.emplace_back(alias.prefix, alias.slug);
  EXPECT_EQ(aliases, (std::vector<std::pair<std::string, std::string>>{
                         {"zoomify-", "zoomify"},
                         {"fabric-language-kotlin-", "fabric-language-kotlin"},
                         {"yet_another_config_lib_v3-", "yacl"}}));
  const auto jars = embedded_jars();
  ASSERT_EQ(jars.size(), 2u);
  EXPECT_EQ(jars[0].name, "vkclient-1.0.0+mc26.2.jar");
  EXPECT_EQ(jars[0].prefix, "vkclient-");
  EXPECT_EQ(as_text(jars[0].content), vkclient_bytes());
  EXPECT_EQ(jars[1].name, "velkavisuals-1.0.0+mc26.2.jar");
  EXPECT_EQ(jars[1].prefix, "velkavisuals-");
  EXPECT_EQ(as_text(jars[1].content), velkavisuals_bytes());
}

TEST(ModTable, CompanionModsAreFabricArchives) {
  for (const auto& jar : embedded_jars()) {
    const std::string bytes = as_text(jar.content);
    // Each jar must start with the ZIP local file header signature and contain the text
    // fabric.mod.json somewhere in its bytes.
    EXPECT_TRUE(bytes.starts_with("PK\x03\x04")) << jar.name;
    EXPECT_NE(bytes.find("fabric.mod.json"), std::string::npos) << jar.name;
  }
}

// Each case starts with everything off and turns on one switch. For every row, both mod_selected
// and selected_mods must match the expectation; for example, the shaders case selects the twenty
// fixed rows plus iris, twenty-one in all.
TEST(SelectedMods, FollowTheShadersAndModSwitches) {
  struct Case {
    std::string name;
    void (*change)(Config&);
    std::set<std::string> switched_on;  // of the six rows that are not always installed
  };
  const std::vector<Case> cases = {
      {"everything off", [](Config&) {}, {}},
      {"shaders", [](Config& c) { c.shaders = true; }, {"iris"}},
      {"ias", [](Config& c) { c.mod_ias = true; }, {"ias"}},
      {"nvidium", [](Config& c) { c.mod_nvidium = true; }, {"nvidium"}},
      {"voicechat", [](Config& c) { c.mod_voicechat = true; }, {"voicechat"}},
      {"moreculling", [](Config& c) { c.mod_moreculling = true; }, {"moreculling"}},
      {"dynamic fps", [](Config& c) { c.mod_dynamicfps = true; }, {"dynamic-fps"}},
      {"everything on",
       [](Config& c) { c = config_with_switches(true, true); },
       {switched_slugs.begin(), switched_slugs.end()}},
  };
  for (const Case& c : cases) {
    Config config = config_with_switches(false, false);
    c.change(config);
    const auto selected = selected_mods(config);
    EXPECT_EQ(selected.size(), 20 + c.switched_on.size()) << c.name;
    for (const auto& row : mod_table()) {
      const bool switched = std::ranges::find(switched_slugs, row.slug) != switched_slugs.end();
      const bool expected = !switched || c.switched_on.contains(row.slug);
      EXPECT_EQ(mod_selected(config, row), expected) << c.name << ": " << row.slug;
      EXPECT_EQ(slugs_of(selected).contains(row.slug), expected) << c.name << ": " << row.slug;
    }
  }
}

// Since all 26 rows come back, default_config has every switch on, and the rows keep table order.
// A setting condition naming no known switch selects nothing.
TEST(SelectedMods, KeepTableOrderAndIgnoreAnUnknownSwitch) {
  const auto selected = selected_mods(default_config());
  ASSERT_EQ(selected.size(), 26u);
  for (std::size_t i = 0; i < selected.size(); ++i)
    EXPECT_EQ(selected[i].slug, mod_table()[i].slug);

  ModEntry unknown = mod_table().front();
  unknown.condition = {ModCondition::Kind::setting, "fabric-api"};
  EXPECT_FALSE(mod_selected(default_config(), unknown));
}

// Old files at the six switched rows' names must be deleted and never requested, while each of the
// other twenty is fetched exactly once. The folder ends with twenty downloads plus the two
// embedded jars, 22 entries.
TEST(InstallMods, EverythingOffFetchesTwentyAndRemovesTheSwitchedOffJars) {
  ModServer server;
  const auto table = server.table();
  test::TempDir dir;
  const fs::path mods = dir.path() / "game" / "mods";
  for (const auto& slug : switched_slugs) write_file(mods / row_of(table, slug).file, "old");

  const Status result = install(config_with_switches(false, false), mods, table);
  ASSERT_TRUE(result.ok()) << result.error();

  for (const auto& row : table) {
    const bool switched = std::ranges::find(switched_slugs, row.slug) != switched_slugs.end();
    EXPECT_EQ(fs::exists(mods / row.file), !switched) << row.slug;
    EXPECT_EQ(server.requests(row.slug), switched ? 0 : 1) << row.slug;
    if (!switched) {
      EXPECT_EQ(read_file(mods / row.file), ModServer::jar_content(row.slug)) << row.slug;
    }
  }
  EXPECT_EQ(read_file(mods / "vkclient-1.0.0+mc26.2.jar"), vkclient_bytes());
  EXPECT_EQ(read_file(mods / "velkavisuals-1.0.0+mc26.2.jar"), velkavisuals_bytes());
  EXPECT_TRUE(embedded_jars_present(mods));
  EXPECT_EQ(names_in(mods).size(), 22u);
}

// Each install brings the folder in line with its own configuration: iris appears, goes when
// shaders are turned off, and with everything on the folder holds 26 rows plus 2 embedded jars.
TEST(InstallMods, SwitchingOnFetchesTheJarAndSwitchingOffRemovesIt) {
  ModServer server;
  const auto table = server.table();
  test::TempDir dir;
  const fs::path mods = dir.path() / "mods";
  const fs::path iris = mods / row_of(table, "iris").file;

  ASSERT_TRUE(install(config_with_switches(false, true), mods, table).ok());
  EXPECT_EQ(read_file(iris), ModServer::jar_content("iris"));
  ASSERT_TRUE(install(config_with_switches(false, false), mods, table).ok());
  EXPECT_FALSE(fs::exists(iris));
  ASSERT_TRUE(install(config_with_switches(true, true), mods, table).ok());
  EXPECT_EQ(names_in(mods).size(), 28u);
}

// A non-folder entry is stale when its name starts, case-sensitively, with an alias or
// embedded-jar prefix and ends in .jar; even an empty remainder such as "vkclient-.jar" counts.
// Other mods, other files, names that only contain a prefix or use the slug instead of the alias,
// and folders named like jars are left alone.
TEST(InstallMods, PrunesStaleVersionsAndKeepsEveryOtherFile) {
  ModServer server;
  const auto table = server.table();
  test::TempDir dir;
  const fs::path mods = dir.path() / "mods";
  const std::vector<std::string> stale = {
      "zoomify-2.14.0+mc26.1-universal.jar",
      "fabric-language-kotlin-1.13.0+kotlin.2.1.0.jar",
      "yet_another_config_lib_v3-3.6.0+26.1-fabric.jar",
      "vkclient-0.9.0+mc26.1.jar",
      "vkclient-.jar",
      "velkavisuals-0.9.0+mc26.1.jar",
      "vkclient-\xff\xfe.jar",
  };
  const std::vector<std::string> kept = {
      "Zoomify-2.14.0.jar",              // capital Z
      "zoomify-2.14.0.JAR",              // capital JAR
      "vkclient-notes.txt",              // not a jar
      "sodium-fabric-0.8.0+mc26.1.jar",  // an older table mod without an alias
      "othermod-1.0.jar",                // not the launcher's
      "notes.txt",
      "a",
      "yacl-3.6.0.jar",  // the alias is a prefix, not the slug
      "xvkclient-0.9.jar",
  };
  for (const auto& name : stale) write_file(mods / name, "stale");
  for (const auto& name : kept) write_file(mods / name, "kept");
  fs::create_directories(mods / "zoomify-folder.jar" / "inside");
  fs::create_directories(mods / "vkclient-folder.jar");

  const Status result = install(config_with_switches(false, false), mods, table);
  ASSERT_TRUE(result.ok()) << result.error();

  for (const auto& name : stale) EXPECT_FALSE(fs::exists(mods / name)) << name;
  for (const auto& name : kept) EXPECT_EQ(read_file(mods / name), "kept") << name;
  EXPECT_TRUE(fs::is_directory(mods / "zoomify-folder.jar" / "inside"));
  EXPECT_TRUE(fs::is_directory(mods / "vkclient-folder.jar"));
  // The aliased rows are then fetched fresh under their current file names.
  for (const auto& slug : {"zoomify", "fabric-language-kotlin", "yacl"}) {
    EXPECT_EQ(read_file(mods / row_of(table, slug).file), ModServer::jar_content(slug)) << slug;
  }
}

// Both links go: one matches an alias prefix and one sits at a switched-off row's name.
// symlink_status checks the link itself rather than following it to the target, and the target
// keeps its content.
TEST(InstallMods, AStaleLinkIsRemovedWithoutTouchingItsTarget) {
  VELKA_SKIP_WITHOUT_LINKS();
  ModServer server;
  const auto table = server.table();
  test::TempDir dir;
  const fs::path mods = dir.path() / "mods";
  const fs::path target = dir.path() / "elsewhere" / "keep.jar";
  write_file(target, "target");
  fs::create_directories(mods);
  test::make_link(target, mods / "zoomify-1.0.jar");
  test::make_link(target, mods / row_of(table, "iris").file);

  ASSERT_TRUE(install(config_with_switches(false, false), mods, table).ok());
  EXPECT_FALSE(fs::exists(fs::symlink_status(mods / "zoomify-1.0.jar")));
  EXPECT_FALSE(fs::exists(fs::symlink_status(mods / row_of(table, "iris").file)));
  EXPECT_EQ(read_file(target), "target");
}

// Only the bytes decide whether a file is rewritten. Each variant differs from the embedded jar in
// content, length or emptiness, and its modification time is set back a year, so a rewrite shows
// up as a changed time while an identical file keeps its old one.
TEST(InstallMods, CompanionModsAreWrittenOnlyWhenTheirBytesDiffer) {
  const std::string right = vkclient_bytes();
  std::string one_byte_changed = right;
  // Flips one bit of the middle byte and keeps the length, so a check by size alone would miss the
  // change.
  one_byte_changed[right.size() / 2] ^= 0x20;
  struct Case {
    std::string name;
    std::string on_disk;
    bool rewritten;
  };
  const std::vector<Case> cases = {
      {"identical", right, false},
      {"same length, one byte changed", one_byte_changed, true},
      {"shorter", right.substr(0, right.size() - 1), true},
      {"longer", right + "x", true},
      {"empty", "", true},
  };
  ModServer server;
  const auto table = server.table();
  // Whole seconds: the Windows build's standard library reads times to the second.
  const auto old_time = std::chrono::floor<std::chrono::seconds>(fs::file_time_type::clock::now()) -
                        std::chrono::hours(24 * 365);
  for (const Case& c : cases) {
    test::TempDir dir;
    const fs::path mods = dir.path() / "mods";
    const fs::path jar = mods / "vkclient-1.0.0+mc26.2.jar";
    write_file(jar, c.on_disk);
    fs::last_write_time(jar, old_time);
    // Confirms the setup: file_equals_bytes reports equal bytes only for the identical case.
    EXPECT_EQ(file_equals_bytes(jar, embedded::vkclient_jar()), !c.rewritten) << c.name;

    const Status result = install(config_with_switches(false, false), mods, table);
    ASSERT_TRUE(result.ok()) << c.name << ": " << result.error();
    EXPECT_EQ(read_file(jar), right) << c.name;
    EXPECT_EQ(fs::last_write_time(jar) != old_time, c.rewritten) << c.name;
    EXPECT_TRUE(embedded_jars_present(mods)) << c.name;
  }
}

// A link to identical bytes still does not count as present. Install replaces the link itself with
// a regular file and leaves the target untouched.
TEST(InstallMods, ACompanionLinkIsReplacedByTheFileAndItsTargetKept) {
  VELKA_SKIP_WITHOUT_LINKS();
  ModServer server;
  const auto table = server.table();
  test::TempDir dir;
  const fs::path mods = dir.path() / "mods";
  const fs::path target = dir.path() / "elsewhere" / "vk.jar";
  write_file(target, vkclient_bytes());
  fs::create_directories(mods);
  test::make_link(target, mods / "vkclient-1.0.0+mc26.2.jar");
  EXPECT_FALSE(embedded_jars_present(mods));

  ASSERT_TRUE(install(config_with_switches(false, false), mods, table).ok());
  EXPECT_FALSE(fs::is_symlink(mods / "vkclient-1.0.0+mc26.2.jar"));
  EXPECT_TRUE(embedded_jars_present(mods));
  EXPECT_EQ(read_file(target), vkclient_bytes());
}

// Only a regular file with exactly the given bytes matches. A link to a matching file, a folder or
// a missing path all give false, and an empty file matches an empty span.
TEST(FileEqualsBytes, WantsARegularFileWithExactlyTheBytes) {
  test::TempDir dir;
  const std::string content = "abcdef";
  const std::span<const unsigned char> bytes(reinterpret_cast<const unsigned char*>(content.data()),
                                             content.size());
  write_file(dir.path() / "same", content);
  write_file(dir.path() / "other", "abcdeF");
  write_file(dir.path() / "short", "abcde");
  fs::create_directory(dir.path() / "folder");
  // The link is made only where links are available; otherwise its case is skipped below.
  if (!test::links_unavailable_reason()) test::make_link(dir.path() / "same", dir.path() / "link");
  const std::vector<std::pair<std::string, bool>> cases = {
      {"same", true},    {"other", false}, {"short", false},
      {"folder", false}, {"link", false},  {"missing", false},
  };
  for (const auto& [name, equal] : cases) {
    if (name == "link" && test::case_needs_missing_links(name)) continue;
    EXPECT_EQ(file_equals_bytes(dir.path() / name, bytes), equal) << name;
  }
  write_file(dir.path() / "empty", "");
  EXPECT_TRUE(file_equals_bytes(dir.path() / "empty", {}));
}

// The altered file keeps the served content's length and differs only in its last byte. A normal
// install leaves it in place, while a deep one fetches it again.
TEST(InstallMods, DeepInstallFetchesAgainAJarWhoseContentDiffers) {
  ModServer server;
  const auto table = server.table();
  for (const bool deep : {false, true}) {
    test::TempDir dir;
    const fs::path mods = dir.path() / "mods";
    const fs::path sodium = mods / row_of(table, "sodium").file;
    std::string altered = ModServer::jar_content("sodium");
    altered.back() ^= 0x01;
    write_file(sodium, altered);
    ASSERT_TRUE(install(config_with_switches(false, false), mods, table, deep).ok());
    EXPECT_EQ(read_file(sodium), deep ? ModServer::jar_content("sodium") : altered) << deep;
  }
}

// Each block uses its own folder and checks one error text.
TEST(InstallMods, FailuresGiveTheirTexts) {
  ModServer server;
  const auto table = server.table();
  const Config config = config_with_switches(false, false);

  {  // a mod that cannot be fetched
    test::TempDir dir;
    // Removing the file makes the server answer 404, and it is put back right after so later
    // blocks can still download it. The absent vkclient jar shows that a failed download ends the
    // install before the embedded jars are written.
    server.remove("krypton");
    const Status result = install(config, dir.path() / "mods", table);
    server.put("krypton", ModServer::jar_content("krypton"));
    ASSERT_FALSE(result.ok());
    EXPECT_TRUE(result.error().starts_with("download failed: ")) << result.error();
    EXPECT_FALSE(fs::exists(dir.path() / "mods" / "vkclient-1.0.0+mc26.2.jar"));
  }
  {  // a mod whose bytes do not match its hash
    test::TempDir dir;
    std::vector<ModEntry> bad_hash = table;
    // Only the table's hash changes, so the served bytes no longer match it.
    std::ranges::find(bad_hash, "lithium", &ModEntry::slug)->sha1 = sha1_of("something else");
    const Status result = install(config, dir.path() / "mods", bad_hash);
    ASSERT_FALSE(result.ok());
    const std::string path = (dir.path() / "mods" / row_of(table, "lithium").file).string();
    EXPECT_NE(result.error().find("hash mismatch for " + path), std::string::npos)
        << result.error();
  }
  {  // mods/ cannot be created: its parent is a file
    test::TempDir dir;
    // A file named game sits where the mods folder's parent should be, so creating the folder
    // fails with the not-a-directory error text.
    write_file(dir.path() / "game", "a file");
    const Status result = install(config, dir.path() / "game" / "mods", table);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), std::make_error_code(std::errc::not_a_directory).message());
  }
  {  // a companion mod cannot be written
    test::TempDir dir;
    const fs::path jar = dir.path() / "mods" / "velkavisuals-1.0.0+mc26.2.jar";
    // A folder at the second embedded jar's name makes writing that jar fail, while the first
    // embedded jar is already written by then.
    fs::create_directories(jar / "inside");
    const Status result = install(config, dir.path() / "mods", table);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), "write " + jar.string() + ": " +
                                  test::writing_error_text(test::Obstacle::folder_in_the_way));
    EXPECT_EQ(read_file(dir.path() / "mods" / "vkclient-1.0.0+mc26.2.jar"), vkclient_bytes());
  }
}

// The first row's url is swapped for the last row's, so its download would succeed and any refusal
// must come from the file name alone. Zero new requests for any row show the check runs before
// downloading, and nothing is written in or beside the mods folder.
TEST(InstallMods, RefusesATableFileNameThatLeavesTheModsFolder) {
  ModServer server;
  // The last name holds a NUL byte, which the explicit length of 8 keeps inside the string.
  const std::vector<std::string> names = {
      "../escape.jar",   "/tmp/velka-escape.jar",    "sub/inner.jar", "..", ".", "",
      "back\\slash.jar", std::string("nul\0.jar", 8)};
  for (const auto& name : names) {
    auto table = server.table();
    table.front().file = name;
    table.front().url = table.back().url;
    test::TempDir dir;
    const fs::path game = dir.path() / "game";
    write_file(game / "mods" / "keep.jar", "kept");
    const int requests_before = server.all_requests();

    const Status result = install(config_with_switches(true, true), game / "mods", table);
    ASSERT_FALSE(result.ok()) << name;
    EXPECT_NE(result.error().find("would leave the mods folder"), std::string::npos) << name;
    EXPECT_EQ(server.all_requests(), requests_before) << name;
    EXPECT_EQ(names_in(game / "mods"), std::set<std::string>{"keep.jar"}) << name;
    EXPECT_EQ(names_in(game), std::set<std::string>{"mods"}) << name;
  }
  // The absolute name must not have been written at its own location either.
  EXPECT_FALSE(fs::exists("/tmp/velka-escape.jar"));
}

}  // namespace
}  // namespace velka
