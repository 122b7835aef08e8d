/*
 * Tests for the installed-check, the install stamp and the file-cache warm-up, run against a fake
 * download server and a fake Java program. A test suite installs one complete fixture once; each
 * case copies it, breaks or alters one thing, and checks whether `is_installed` still accepts it.
 * The stamp tests pin its exact text: game version, loader id, the sorted list of selected mod
 * slugs, the resource-pack switch, and the companion jars' fingerprint. The warm-up tests count
 * the bytes the process reads, and are skipped where the system gives no such count.
 */
#include "install/install_check.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "harness/contained_run.h"
#include "harness/process_counts.h"
#include "harness/special_files.h"
#include "harness/system_values.h"
#include "harness/temp_dir.h"
#include "install/library_items.h"
#include "install/resource_pack.h"
#include "options_test_files.h"
#include "tools/make_install_fixture.h"

namespace velka {
namespace {

namespace fs = std::filesystem;
using test::bytes_read_by_process;
using test::read_file;
using test::write_file;

// Every mod slug, sorted and comma-joined as the stamp writes them, as selected by the default
// config.
const std::string all_slugs =
    "badoptimizations,cloth-config,dynamic-fps,entityculling,fabric-api,fabric-language-kotlin,"
    "fadeless,fast-ip-ping,ferritecore,forcecloseloadingscreen,ias,immediatelyfast,iris,krypton,"
    "ksyxis,lithium,modmenu,moreculling,nvidium,placeholder-api,reeses-sodium-options,sodium,"
    "sodium-extra,voicechat,yacl,zoomify";
// The slugs that stay selected when every switch in `switches` is off; they differ from
// `all_slugs` by dynamic-fps, ias, iris, moreculling, nvidium and voicechat.
const std::string always_slugs =
    "badoptimizations,cloth-config,entityculling,fabric-api,fabric-language-kotlin,fadeless,"
    "fast-ip-ping,ferritecore,forcecloseloadingscreen,immediatelyfast,krypton,ksyxis,lithium,"
    "modmenu,placeholder-api,reeses-sodium-options,sodium,sodium-extra,yacl,zoomify";

// Sets the five optional mods together to `on` and shaders to `shaders`, on top of the defaults.
Config switches(bool on, bool shaders) {
  Config config = default_config();
  config.shaders = shaders;
  config.mod_ias = config.mod_nvidium = config.mod_voicechat = on;
  config.mod_moreculling = config.mod_dynamicfps = on;
  return config;
}

// A view over the text's bytes with no copy, so the text must outlive every use of the span.
std::span<const unsigned char> bytes_of(std::string_view text) {
  return {reinterpret_cast<const unsigned char*>(text.data()), text.size()};
}

TEST(InstallStamp, NamesVersionsModsPackSwitchAndCompanions) {
  // Game version, then the loader's version id, each closed by a bar.
  const std::string prefix = "26.2|fabric-loader-0.19.5-26.2|";
  const std::string companions = "|" + embedded_jars_fingerprint();
  struct Case {
    std::string name;
    Config config;
    std::string expected;
  };
  Config voicechat_only = switches(false, false);
  voicechat_only.mod_voicechat = true;
  Config pack_off = switches(false, false);
  pack_off.low_on_fire = false;
  const std::vector<Case> cases = {
      {"defaults", default_config(), prefix + all_slugs + "|lof=true" + companions},
      {"every switch off", switches(false, false),
       prefix + always_slugs + "|lof=true" + companions},
      {"voicechat on", voicechat_only,
       prefix +
           "badoptimizations,cloth-config,entityculling,fabric-api,fabric-language-kotlin,"
           "fadeless,fast-ip-ping,ferritecore,forcecloseloadingscreen,immediatelyfast,krypton,"
           "ksyxis,lithium,modmenu,placeholder-api,reeses-sodium-options,sodium,sodium-extra,"
           "voicechat,yacl,zoomify|lof=true" +
           companions},
      {"pack off", pack_off, prefix + always_slugs + "|lof=false" + companions},
  };
  // For example, "every switch off" expects prefix + always_slugs + "|lof=true" + companions,
  // because low_on_fire stays at its default.
  for (const Case& c : cases) EXPECT_EQ(install_stamp(c.config), c.expected) << c.name;
}

TEST(InstallStamp, CompanionFingerprintIsNameAndFnv1aOfEachJar) {
  // Each companion jar's name, a colon and 16 lowercase hex digits, comma-joined in embedded
  // order.
  const std::regex form(
      R"(vkclient-1\.0\.0\+mc26\.2\.jar:[0-9a-f]{16},velkavisuals-1\.0\.0\+mc26\.2\.jar:[0-9a-f]{16})");
  EXPECT_TRUE(std::regex_match(embedded_jars_fingerprint(), form)) << embedded_jars_fingerprint();
  EXPECT_EQ(embedded_jars_fingerprint(), jars_fingerprint(embedded_jars()));
  // The same address on both calls shows that the fingerprint is one stored string, not rebuilt on
  // each call.
  EXPECT_EQ(&embedded_jars_fingerprint(), &embedded_jars_fingerprint());

  const std::vector<EmbeddedJar> known = {{"empty.jar", bytes_of(""), "empty-"},
                                          {"a.jar", bytes_of("a"), "a-"},
                                          {"x.jar", bytes_of("x0"), "x-"}};
  // Pinned values: the empty jar gives the 64-bit FNV-1a starting value, since no byte is mixed
  // into the hash.
  EXPECT_EQ(jars_fingerprint(known),
            "empty.jar:cbf29ce484222325,a.jar:af63dc4c8601ec8c,x.jar:08f10807b58d7275");

  // Other companion bytes give another fingerprint, so every stamp changes with them.
  std::vector<EmbeddedJar> changed(embedded_jars().begin(), embedded_jars().end());
  const std::string other = "another build's companion";
  // The second jar gets new bytes; `other` lives to the end of the test, so the span stays valid.
  changed[1].content = bytes_of(other);
  EXPECT_NE(jars_fingerprint(changed), embedded_jars_fingerprint());
}

// One complete fixture install, copied for each case so every case starts whole.
class IsInstalledTest : public ::testing::Test {
 protected:
  // Runs once for the whole suite: one full install with the default config. The objects sit on
  // the heap behind static pointers so that they outlive each test and are freed in
  // TearDownTestSuite.
  static void SetUpTestSuite() {
    test::InstallFixtureShape shape;
    shape.java_program = VELKA_FAKE_JAVA;
    server_ = new test::InstallFixtureServer(shape);
    complete_ = new test::TempDir();
    InstallProgress progress;
    const Status installed = run_install(default_config(), progress, false,
                                         server_->fixture().context(complete_->path()));
    ASSERT_TRUE(installed.ok()) << installed.error();
  }
  static void TearDownTestSuite() {
    delete complete_;
    delete server_;
  }

  // Copies the complete install into this test's own folder, keeping symlinks as links. A caller
  // must remove the copy before asking for another, since both use the same path.
  fs::path fresh_copy() {
    const fs::path root = temp_.path() / "data";
    fs::copy(complete_->path(), root,
             fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    return root;
  }
  InstallContext context(const fs::path& root) const { return server_->fixture().context(root); }

  static test::InstallFixtureServer* server_;
  static test::TempDir* complete_;
  test::TempDir temp_;
};

// Set in SetUpTestSuite before any test runs.
test::InstallFixtureServer* IsInstalledTest::server_ = nullptr;
test::TempDir* IsInstalledTest::complete_ = nullptr;

// A config whose stamp matches its own settings, as it would after a successful install.
Config stamped(Config config) {
  config.installed = install_stamp(config);
  return config;
}

void change_one_byte(const fs::path& file) {
  std::string bytes = read_file(file);
  // Flips the lowest bit of the middle byte, so the file keeps its length but not its content.
  bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 1);
  write_file(file, bytes);
}

TEST_F(IsInstalledTest, EachTestFailsOnItsOwn) {
  // The relative path of the fixture's first library, under the libraries folder.
  const std::string a_library =
      server_->fixture().version["libraries"][0]["downloads"]["artifact"]["path"];
  struct Case {
    std::string name;
    std::function<void(const DataLayout&, Config&)> change;
    bool installed;
  };
  const std::vector<Case> cases = {
      {"complete", [](const DataLayout&, Config&) {}, true},
      {"no stamp", [](const DataLayout&, Config& config) { config.installed.clear(); }, false},
      {"stamp of other settings",
       [](const DataLayout&, Config& config) { config.mod_voicechat = false; }, false},
      {"stamp of another companion build",
       [](const DataLayout&, Config& config) { config.installed += "0"; }, false},
      {"runtime program missing",
       [](const DataLayout& data, Config&) { fs::remove(javaw_path(data.runtime_dir())); }, false},
      {"runtime program is a folder",
       [](const DataLayout& data, Config&) {
         fs::remove(javaw_path(data.runtime_dir()));
         fs::create_directory(javaw_path(data.runtime_dir()));
       },
       false},
      {"asset index missing",
       [](const DataLayout& data, Config&) {
         // Only the index file is removed; the asset objects are left in place.
         fs::remove(data.assets_dir() / "indexes" / "32.json");
       },
       false},
      {"a library missing",
       [&](const DataLayout& data, Config&) { fs::remove(data.libraries_dir() / a_library); },
       false},
      {"the loader jar missing",
       [](const DataLayout& data, Config&) {
         // The loader jar's path, built from its Maven-style coordinates.
         fs::remove(data.libraries_dir() /
                    fabric_relative_path("net.fabricmc:fabric-loader:0.19.5"));
       },
       false},
      {"game jar missing",
       [](const DataLayout& data, Config&) { fs::remove(client_jar_path(data)); }, false},
      {"selected mod of another length",
       [](const DataLayout& data, Config&) {
         // Appending one byte changes dynamic-fps's length, and it is selected by default.
         std::ofstream(data.mods_dir() / mod_table()[7].file, std::ios::app) << "x";
       },
       false},
      {"unselected mod of another length",
       [](const DataLayout& data, Config& config) {
         // The stamp is rebuilt for the new settings, so only the unselected mod's file differs;
         // it is not checked, and the result is true.
         config.mod_dynamicfps = false;
         config.installed = install_stamp(config);
         std::ofstream(data.mods_dir() / mod_table()[7].file, std::ios::app) << "x";
       },
       true},
      {"table mod with other bytes of its length",
       [](const DataLayout& data, Config&) {
         // Table mods are checked by length only, so a changed byte of the same length still
         // passes.
         change_one_byte(data.mods_dir() / mod_table()[0].file);
       },
       true},
      {"companion mod with one byte changed",
       [](const DataLayout& data, Config&) {
         // Companion jars are compared byte for byte, so one flipped bit fails the check.
         change_one_byte(data.mods_dir() / embedded_jars()[0].name);
       },
       false},
      {"companion mod missing",
       [](const DataLayout& data, Config&) {
         fs::remove(data.mods_dir() / embedded_jars()[1].name);
       },
       false},
      {"resource pack missing",
       [](const DataLayout& data, Config&) { fs::remove(low_on_fire_path(data)); }, false},
      {"resource pack of another length",
       [](const DataLayout& data, Config&) { write_file(low_on_fire_path(data), "short"); }, true},
      {"asset objects, options, documents and runtime files are not looked at",
       [](const DataLayout& data, Config&) {
         fs::remove_all(data.assets_dir() / "objects");
         fs::remove(data.options_txt_path());
         fs::remove_all(data.versions_dir() / "fabric-loader-0.19.5-26.2");
         fs::remove(data.runtime_dir() / "release");
         fs::remove(data.runtime_dir() / "lib" / "modules");
       },
       true},
  };
  // Several cases take table entry 7 to be dynamic-fps, the mod that `mod_dynamicfps` switches.
  ASSERT_EQ(mod_table()[7].slug, "dynamic-fps");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path root = fresh_copy();
    Config config = stamped(default_config());
    // The change comes after stamping, so cases that edit the config without restamping leave a
    // stamp that no longer matches.
    c.change(DataLayout(root), config);
    EXPECT_EQ(is_installed(config, context(root)), c.installed);
    // Removed so that the next case's copy starts whole, at the same path.
    fs::remove_all(root);
  }
}

TEST_F(IsInstalledTest, EmptyStampFailsWithoutAnyFolder) {
  Config config = default_config();
  config.installed.clear();
  // An empty stamp fails before any file is looked at, so the missing folder is never created.
  EXPECT_FALSE(is_installed(config, context(temp_.path() / "nothing")));
  EXPECT_FALSE(fs::exists(temp_.path() / "nothing"));
}

std::uint64_t total_size(const std::vector<fs::path>& files) {
  std::uint64_t total = 0;
  for (const fs::path& file : files) total += fs::file_size(file);
  return total;
}

TEST_F(IsInstalledTest, WarmUpReadsLibrariesModsAndRuntimeImage) {
  VELKA_SKIP_WHEN(test::read_counts_unavailable_reason());
  const fs::path root = fresh_copy();
  const DataLayout data(root);
  const auto libraries = library_list(server_->fixture().version, server_->fixture().fabric, data);
  ASSERT_TRUE(libraries.ok());
  std::vector<fs::path> mods;
  for (const auto& entry : fs::directory_iterator(data.mods_dir())) mods.push_back(entry.path());
  // The runtime's module image, which the warm-up reads along with libraries and mods.
  const std::uint64_t image = fs::file_size(data.runtime_dir() / "lib" / "modules");

  std::uint64_t before = bytes_read_by_process();
  warm_file_cache(context(root));
  // At least, not exactly, because other reads by the process also count.
  EXPECT_GE(bytes_read_by_process() - before, total_size(*libraries) + total_size(mods) + image);

  // Without a mods folder, and with a library missing, the rest is still read.
  fs::remove_all(data.mods_dir());
  // Removing the game jar matches dropping the list's last entry below, which this test takes to
  // be that jar.
  fs::remove(client_jar_path(data));
  std::vector<fs::path> remaining = *libraries;
  remaining.pop_back();
  before = bytes_read_by_process();
  warm_file_cache(context(root));
  EXPECT_GE(bytes_read_by_process() - before, total_size(remaining) + image);
}

// The system's special files (a pipe that nobody writes, a link to an endless device) and a
// folder among the mods: the warm-up passes over them at once and still reads every regular
// file.
TEST_F(IsInstalledTest, WarmUpReadsOnlyRegularFilesAndNeverWaits) {
  VELKA_SKIP_WHEN(test::read_counts_unavailable_reason());
  const fs::path root = fresh_copy();
  const DataLayout data(root);
  std::vector<fs::path> mods;
  for (const auto& entry : fs::directory_iterator(data.mods_dir())) mods.push_back(entry.path());
  for (const test::SpecialFile& special : test::special_files()) {
    // Named like mods, so that only their file type tells them apart from jars.
    special.make(data.mods_dir() / (special.file_name + ".jar"));
  }
  fs::create_directory(data.mods_dir() / "a-folder.jar");

  // A warm-up that opened the pipe or read the endless device would never end; the limit turns
  // that into a failure instead of a hang.
  ASSERT_TRUE(test::ends_within(std::chrono::seconds(60), [&] { warm_file_cache(context(root)); }))
      << "the warm-up blocked or read without end";
  const std::uint64_t before = bytes_read_by_process();
  // A second run is measured on its own, after the timed check.
  warm_file_cache(context(root));
  EXPECT_GE(bytes_read_by_process() - before, total_size(mods));
}

}  // namespace
// Closing the window cancels the warm-up: it then reads no further file.
TEST_F(IsInstalledTest, CancelledWarmUpReadsNoFile) {
  VELKA_SKIP_WHEN(test::read_counts_unavailable_reason());
  const fs::path root = fresh_copy();
  const CancelToken cancelled;
  // Cancelled before the warm-up starts, so it must not begin reading.
  cancelled.cancel();
  const std::uint64_t before = bytes_read_by_process();
  warm_file_cache(context(root), cancelled);
  // The allowance covers reads the process makes for its own accounting, not the install's files.
  EXPECT_LT(bytes_read_by_process() - before, 64u * 1024) << "only the process's own accounting";
}

}  // namespace velka
