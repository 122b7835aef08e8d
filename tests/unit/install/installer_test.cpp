/*
 * Tests the installer end to end against a loopback server that serves a small generated fixture:
 * a runtime index and manifest, a game jar, libraries, an asset index with its objects, and mods.
 * Each InstallerTest gets its own server, its own temporary folder and a default Config, and
 * `install`/`install_with` pass these to `run_install` with a context built from the fixture. The
 * tests count the server's requests per path, watch the progress record's stage, byte and cancel
 * fields, and compare files on disk with what was served. InstallJobTest runs the same install on
 * the job's own thread and polls `take_install_result` as a window would. Server request hooks
 * must be cleared before the values they capture by reference go out of scope.
 */
#include "install/installer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <new>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "harness/endless_page.h"
#include "harness/file_facts.h"
#include "harness/http_server.h"
#include "harness/links.h"
#include "harness/system_values.h"
#include "harness/temp_dir.h"
#include "install/install_check.h"
#include "install/install_job.h"
#include "install/library_items.h"
#include "install/options_file.h"
#include "options_test_files.h"
#include "tools/make_install_fixture.h"
#include "unit/install/tuned_options_text.h"
#include "util/path_text.h"
#include "util/sha1.h"

namespace velka {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using test::read_file;
using test::write_file;

// Uses the fake Java program in place of a real runtime, so steps that run the runtime's program
// (such as the class-data archive) run it instead.
test::InstallFixtureShape small_shape() {
  test::InstallFixtureShape shape;
  shape.java_program = VELKA_FAKE_JAVA;
  return shape;
}

// Requests a fresh install of `small_shape` makes with every mod selected: the runtime index
// and manifest, each runtime file (one Java program on Linux, java.exe and javaw.exe on
// Windows), the game jar, each library (the loader jar included; the other systems'
// libraries never), the asset index, each distinct asset object and each mod.
std::size_t fresh_install_requests() {
  // Derived from the same shape the server is built from, so the count follows any change to the
  // fixture's sizes.
  const test::InstallFixtureShape shape = small_shape();
  const test::SystemValues& values = test::system_values();
  // On Linux the window and console program names are the same file, so it is fetched once. On
  // Windows they differ and both are fetched.
  const std::size_t java_programs =
      values.java_window_program == values.java_console_program ? 1 : 2;
  // With one Java program this is 2 + runtime_files + 1 + 2 requests for the runtime batch.
  const std::size_t runtime = 2 + shape.runtime_files + java_programs + 2;
  const std::size_t game_files = 1 + shape.vanilla_libraries + shape.fabric_libraries + 1;
  const std::size_t assets = 1 + shape.asset_objects;
  // The 26 is the mod requests; with an official launcher folder these are all that remain, as the
  // official-launcher test checks.
  return runtime + game_files + assets + 26;
}

::testing::AssertionResult starts_with(const std::string& text, const std::string& start) {
  // Returns an AssertionResult rather than a bool, so a failure prints both strings instead of
  // only "false".
  if (text.starts_with(start)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << '"' << text << "\" does not start with \"" << start << '"';
}

std::vector<fs::path> files_named(const fs::path& folder,
                                  const std::function<bool(const std::string&)>& wanted) {
  std::vector<fs::path> found;
  // Recursive, so it finds part files and escaped files at any depth. The folder must exist, or
  // the iterator throws.
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (wanted(entry.path().filename().string())) found.push_back(entry.path());
  }
  return found;
}

std::vector<fs::path> part_files(const fs::path& folder) {
  // Used after installs, including failed and cancelled ones, to show that no half-written
  // download was left behind.
  return files_named(folder, [](const std::string& name) { return name.ends_with(".part"); });
}

std::string sha1_of(std::string_view bytes) {
  Sha1 digest;
  digest.update(bytes);
  // `finish` gives the digest as text in the form the fixture's `sha1` fields hold, so a replaced
  // document can carry a matching hash.
  return digest.finish();
}

// A loopback server with one fixture, a data folder and a place for an official launcher
// folder, in one temporary folder.
class InstallerTest : public ::testing::Test {
 protected:
  // Runs a normal install (not deep) with no official launcher folder unless the test asks for
  // one. Each call uses a fresh progress record.
  Status install(bool deep = false, bool with_official = false) {
    InstallProgress progress;
    return install_with(progress, deep, with_official);
  }
  Status install_with(InstallProgress& progress, bool deep = false, bool with_official = false) {
    // Every install in a test shares `config` and the same data root, so reruns see what earlier
    // installs left.
    return run_install(config, progress, deep, context(with_official));
  }
  InstallContext context(bool with_official = false) const {
    // The official launcher folder is offered only when asked for. Otherwise the context carries
    // nullopt and nothing is imported or copied.
    return server.fixture().context(root(),
                                    with_official ? std::optional(official()) : std::nullopt);
  }
  fs::path root() const { return temp.path() / "data"; }
  fs::path official() const { return temp.path() / "official"; }
  DataLayout layout() const { return DataLayout(root()); }

  // Declared before `temp`, so the server is built first and destroyed after the folder is
  // removed.
  test::InstallFixtureServer server{small_shape()};
  test::TempDir temp;
  Config config = default_config();
};

TEST_F(InstallerTest, FreshFolderFetchesEachFileOnceThenNothingOnReruns) {
  InstallProgress progress;
  ASSERT_TRUE(install_with(progress).ok());
  EXPECT_EQ(server.requests(), fresh_install_requests());
  // Each path is fetched once, so no file, not even an asset hash listed under two names, is
  // downloaded twice.
  for (const auto& [path, count] : server.requests_by_path()) EXPECT_EQ(count, 1u) << path;
  EXPECT_EQ(progress.stage(), "Done");

  // Every byte served, but for the runtime index and manifest, was written once.
  std::uint64_t served = 0;
  for (const auto& [path, count] : server.requests_by_path()) {
    // These two documents are read by the install but not written to disk, so they are not counted
    // in `bytes_written`.
    if (!path.starts_with("/runtime/all.json") && !path.starts_with("/runtime/manifest.json")) {
      served += server.fixture().served(path)->size();
    }
  }
  EXPECT_EQ(progress.bytes_written.load(), served);

  // Both kinds of rerun must find every file in place: a deep check of an intact folder fetches
  // nothing either.
  for (const bool deep : {false, true}) {
    server.reset_counts();
    InstallProgress again;
    ASSERT_TRUE(install_with(again, deep).ok());
    EXPECT_EQ(server.requests(), 0u) << "deep " << deep;
    EXPECT_EQ(again.bytes_written.load(), 0u);
    EXPECT_EQ(again.stage(), "Done");
  }
  // Searches the whole temporary folder, not only the data root, so a part file left anywhere
  // counts.
  EXPECT_TRUE(part_files(temp.path()).empty());
}

TEST_F(InstallerTest, FreshFolderHasTheWholeLayout) {
  ASSERT_TRUE(install().ok());
  const DataLayout data = layout();
  // Includes folders that may stay empty, such as resource packs and each natives group, so every
  // one must be created by the install itself.
  for (const fs::path& folder :
       {data.logs_dir(), data.natives_dir() / "java", data.natives_dir() / "jna",
        data.natives_dir() / "lwjgl", data.natives_dir() / "netty", data.assets_dir() / "indexes",
        data.assets_dir() / "objects", data.resourcepacks_dir(), data.mods_dir()}) {
    // Streaming the path names the failing folder in the test output.
    EXPECT_TRUE(fs::is_directory(folder)) << folder;
  }
  const InstallContext installed = context();
  // The version documents are written from the context, not fetched, so they are compared with the
  // context's text.
  EXPECT_EQ(read_file(version_json_path(data)), installed.version_json);
  EXPECT_EQ(read_file(fabric_json_path(data)), installed.fabric_json);
  EXPECT_EQ(read_file(client_jar_path(data)), *server.fixture().served("/client.jar"));
  for (const auto& [relative, bytes] : server.fixture().library_files()) {
    // Library files are keyed by path relative to the libraries folder, the same path the install
    // writes under.
    EXPECT_EQ(read_file(data.libraries_dir() / relative), bytes) << relative;
  }
  for (const auto& [name, file] : server.fixture().runtime_files()) {
    EXPECT_EQ(read_file(data.runtime_dir() / name), file.bytes) << name;
  }
  // The class-data archive step ran the runtime's own program once.
  EXPECT_EQ(read_file(data.runtime_dir() / test::system_values().class_data_archive),
            "-Xshare:dump\n");
  for (const ModEntry& mod : server.fixture().mods) {
    EXPECT_EQ(fs::file_size(data.mods_dir() / mod.file), mod.size) << mod.slug;
  }
  // The resource pack file must be in place because options.txt names it in its pack line.
  EXPECT_TRUE(fs::exists(data.resourcepacks_dir() / "ZazAvIdez.zip"));
  // Both names of a repeated asset hash are one file.
  for (const auto& [name, entry] : server.fixture().asset_index()["objects"].items()) {
    const std::string hash = entry["hash"];
    EXPECT_TRUE(fs::exists(data.assets_dir() / "objects" / hash.substr(0, 2) / hash)) << name;
  }
}

TEST_F(InstallerTest, FreshFolderWithoutOfficialLauncherGetsPackLineAndTuning) {
  ASSERT_TRUE(install().ok());
  // The pack line comes first, followed by the fresh tuning text from `tuned_options_text.h`.
  EXPECT_EQ(read_file(layout().options_txt_path()),
            "resourcePacks:[\"vanilla\",\"file/ZazAvIdez.zip\"]\n" + test::tuned_fresh_options);
  for (const char* marker : {".fps-tuned", ".fps-tuned-2", ".fps-tuned-3", ".fps-tuned-4",
                             ".fps-tuned-5", ".fps-tuned-6"}) {
    // Each marker file holds "1" after the first install, so later installs can tell the tuning
    // already ran.
    EXPECT_EQ(read_file(root() / marker), "1") << marker;
  }
  // Parsed on both sides so that key order and spacing don't matter, only the values.
  EXPECT_EQ(json::parse(read_file(root() / "config" / "sodium-extra-options.json")),
            json::parse(R"({"animation_settings":{"portal":false},
                            "detail_settings":{"rain_snow":false},
                            "particle_settings":{"rain_splash":false},
                            "render_settings":{"enchanting_table_book":false,
                                               "limit_beacon_beam_height":true}})"));
  // With no official folder there is nothing to copy the server list from.
  EXPECT_FALSE(fs::exists(root() / "servers.dat"));
}

TEST_F(InstallerTest, FirstRunImportsOfficialOptionsAndAgainAfterTheyAreDeleted) {
  server.fixture().write_official_launcher(official());
  write_file(official() / "options.txt", "fullscreen:true\nlang:de_de\nrenderDistance:12\n");
  write_file(official() / "servers.dat", "server list");
  ASSERT_TRUE(install(false, true).ok());
  const fs::path options = layout().options_txt_path();
  EXPECT_EQ(get_game_option(options, "lang"), "de_de");
  // The imported fullscreen line does not survive; only some official options are carried over.
  EXPECT_EQ(get_game_option(options, "fullscreen"), std::nullopt);
  // The official value of 12 is replaced by the tuning's value.
  EXPECT_EQ(get_game_option(options, "renderDistance"), "6");  // the tuning's value
  // The server list is copied byte for byte from the official folder.
  EXPECT_EQ(read_file(root() / "servers.dat"), "server list");

  // The player's own change survives later installs and verifications.
  ASSERT_TRUE(set_game_options(options, {{"renderDistance", "10"}, {"lang", "fr_fr"}}));
  // Both a normal and a deep install run here, and neither may overwrite the player's edits.
  ASSERT_TRUE(install(false, true).ok());
  ASSERT_TRUE(install(true, true).ok());
  EXPECT_EQ(get_game_option(options, "renderDistance"), "10");
  EXPECT_EQ(get_game_option(options, "lang"), "fr_fr");

  // With options.txt gone, the next install treats the folder as new for options and imports from
  // the official folder again.
  fs::remove(options);
  ASSERT_TRUE(install(false, true).ok());
  EXPECT_EQ(get_game_option(options, "lang"), "de_de");
}

TEST_F(InstallerTest, VersionDocumentsAreWrittenOnEveryInstall) {
  ASSERT_TRUE(install().ok());
  // One document is corrupted and the other deleted. Neither is fetched, so the server still sees
  // no request.
  write_file(version_json_path(layout()), "{}");
  fs::remove(fabric_json_path(layout()));
  server.reset_counts();
  ASSERT_TRUE(install().ok());
  EXPECT_EQ(server.requests(), 0u);
  EXPECT_EQ(read_file(version_json_path(layout())), context().version_json);
  EXPECT_EQ(read_file(fabric_json_path(layout())), context().fabric_json);
}

// A link planted where a version document goes is replaced by the document; the file it
// points to stays as it was.
TEST_F(InstallerTest, VersionDocumentsReplaceALinkAtTheirPath) {
  // Skips on systems where the test cannot make a symbolic link.
  VELKA_SKIP_WITHOUT_LINKS();
  const fs::path outside = temp.path() / "outside.json";
  write_file(outside, "not to be touched");
  for (const fs::path& document : {version_json_path(layout()), fabric_json_path(layout())}) {
    fs::create_directories(document.parent_path());
    // Each document path becomes a link to the same outside file, so writing through either link
    // would change it.
    test::make_link(outside, document);
  }
  ASSERT_TRUE(install().ok());
  EXPECT_EQ(read_file(outside), "not to be touched");
  EXPECT_FALSE(fs::is_symlink(version_json_path(layout())));
  EXPECT_FALSE(fs::is_symlink(fabric_json_path(layout())));
  EXPECT_EQ(read_file(version_json_path(layout())), context().version_json);
  EXPECT_EQ(read_file(fabric_json_path(layout())), context().fabric_json);
}

// What a file looks like to anyone who could tell a rewrite: its content, mode, modification
// time and identity (the atomic replace gives a new one).
struct FileState {
  // The whole content is compared, not a hash, so any byte change shows.
  std::string content;
  fs::perms mode;
  fs::file_time_type modified;
  // File identity from the harness. A write by replacement gives the path a new identity even if
  // the bytes match.
  std::uint64_t identity;
  // The defaulted comparison compares all four fields, so a change in any one of them counts as a
  // rewrite.
  bool operator==(const FileState&) const = default;
};

std::map<fs::path, FileState> every_file(const fs::path& folder) {
  std::map<fs::path, FileState> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    // Folders are skipped; only regular files are compared.
    if (!entry.is_regular_file()) continue;
    files[entry.path()] = {read_file(entry.path()), entry.status().permissions(),
                           entry.last_write_time(), test::file_identity(entry.path())};
  }
  return files;
}

// Once one install has run over the folder (the first install's tuning leaves options.txt
// with other line ends than the pack list's rebuild writes), every later install, normal or
// deep, finds each file as it would write it and writes nothing.
TEST_F(InstallerTest, InstallOverACompleteFolderChangesNoFile) {
  ASSERT_TRUE(install().ok());
  ASSERT_TRUE(install().ok());
  // An old time on every file, so that any rewrite shows whatever the clock's grain.
  const auto long_ago = fs::file_time_type::clock::now() - std::chrono::hours(24 * 365);
  for (const auto& entry : fs::recursive_directory_iterator(root())) {
    if (entry.is_regular_file()) fs::last_write_time(entry.path(), long_ago);
  }
  // Taken once, after the times are set back, and compared after both the normal and the deep run.
  const std::map<fs::path, FileState> before = every_file(root());
  for (const bool deep : {false, true}) {
    ASSERT_TRUE(install(deep).ok()) << "deep " << deep;
    const std::map<fs::path, FileState> after = every_file(root());
    // Equal sizes together with every old path found means no file was added or removed.
    EXPECT_EQ(after.size(), before.size()) << "deep " << deep;
    for (const auto& [path, state] : before) {
      const auto found = after.find(path);
      ASSERT_NE(found, after.end()) << path;
      // FileState has no printer, so the path is streamed to name the file that changed.
      EXPECT_TRUE(found->second == state) << path << " changed, deep " << deep;
    }
  }
}

// One file replaced by other bytes of the same length: a normal install keeps it, a deep one
// fetches exactly that file again.
TEST_F(InstallerTest, DeepCheckFetchesOnlyTheCorruptedFile) {
  ASSERT_TRUE(install().ok());
  const test::InstallFixture& fixture = server.fixture();
  // The first library in the version document; its path is relative to the libraries folder.
  const std::string library = fixture.version["libraries"][0]["downloads"]["artifact"]["path"];
  const json& first_asset = fixture.asset_index()["objects"].begin().value();
  const std::string hash = first_asset["hash"];
  // The second mod in the fixture's list.
  const ModEntry& sodium = fixture.mods[1];
  struct Case {
    fs::path file;
    std::string request;
  };
  // One file per download kind: the game jar, a library, an asset object and a mod.
  const std::vector<Case> cases = {
      {client_jar_path(layout()), "/client.jar"},
      {layout().libraries_dir() / library, "/libraries/" + library},
      {layout().assets_dir() / "objects" / hash.substr(0, 2) / hash,
       "/objects/" + hash.substr(0, 2) + "/" + hash},
      {layout().mods_dir() / sodium.file, "/mods/" + sodium.slug},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request);
    const std::string good = read_file(c.file);
    std::string bad = good;
    // XOR with 0x55 always changes the middle byte and keeps the length. Only the deep install is
    // expected to notice.
    bad[bad.size() / 2] = static_cast<char>(bad[bad.size() / 2] ^ 0x55);
    write_file(c.file, bad);

    server.reset_counts();
    ASSERT_TRUE(install(false).ok());
    // The normal install keeps the damaged file and asks for nothing.
    EXPECT_EQ(server.requests(), 0u);
    EXPECT_EQ(read_file(c.file), bad);

    InstallProgress progress;
    ASSERT_TRUE(install_with(progress, true).ok());
    // The deep check fetches exactly one file.
    EXPECT_EQ(server.requests(), 1u);
    EXPECT_EQ(server.requests_by_path()[c.request], 1u);
    // Only that one file's bytes are written, so the count equals its good size.
    EXPECT_EQ(progress.bytes_written.load(), good.size());
    EXPECT_EQ(read_file(c.file), good);
  }
}

// The objects are looked at before the "Asset index" stage runs, from the index then on
// disk: an index that stage fetches anew is read again, and its objects are the ones checked.
TEST_F(InstallerTest, AnIndexFetchedAnewIsTheOneWhoseObjectsAreChecked) {
  ASSERT_TRUE(install().ok());
  const json& first_asset = server.fixture().asset_index()["objects"].begin().value();
  const std::string hash = first_asset["hash"];
  const fs::path object = layout().assets_dir() / "objects" / hash.substr(0, 2) / hash;
  for (const bool deep : {false, true}) {
    SCOPED_TRACE(deep);
    // An older index that lists no object, and one object of the true index missing.
    write_file(asset_index_path(layout()), R"({"objects": {}})");
    fs::remove(object);

    server.reset_counts();
    ASSERT_TRUE(install(deep).ok());
    // The two requests are the fresh index and the one missing object.
    EXPECT_EQ(server.requests(), 2u);
    EXPECT_EQ(server.requests_by_path()["/objects/" + hash.substr(0, 2) + "/" + hash], 1u);
    EXPECT_TRUE(fs::exists(object));
  }
}

TEST_F(InstallerTest, OfficialLauncherFolderLeavesOnlyTheModsToDownload) {
  server.fixture().write_official_launcher(official());
  ASSERT_TRUE(install(false, true).ok());
  const auto requests = server.requests_by_path();
  EXPECT_EQ(server.requests(), 26u);
  for (const auto& [path, count] : requests) EXPECT_TRUE(path.starts_with("/mods/")) << path;

  const DataLayout data = layout();
  // A file copied from the official folder must still be executable on its own.
  const fs::perms java_mode = fs::status(javaw_path(data.runtime_dir())).permissions();
  EXPECT_NE(java_mode & fs::perms::owner_exec, fs::perms::none);
  EXPECT_EQ(read_file(client_jar_path(data)), *server.fixture().served("/client.jar"));
  Config stamped = config;
  // Stamps a copy of the config as an earlier successful install would, then checks that the
  // installed state is recognised with the official folder in the context.
  stamped.installed = install_stamp(stamped);
  EXPECT_TRUE(is_installed(stamped, context(true)));
}

TEST_F(InstallerTest, OfficialCopyThatFailsItsHashIsDownloadedInstead) {
  server.fixture().write_official_launcher(official());
  const std::string library =
      server.fixture().version["libraries"][0]["downloads"]["artifact"]["path"];
  std::string bytes = read_file(official() / "libraries" / library);
  // Flips the low bit of the first byte, so the size is unchanged but the SHA-1 no longer matches.
  bytes[0] = static_cast<char>(bytes[0] ^ 1);
  write_file(official() / "libraries" / library, bytes);
  ASSERT_TRUE(install(false, true).ok());
  // 27 requests: the 26 mods plus the one library whose official copy failed its hash.
  EXPECT_EQ(server.requests(), 27u);
  EXPECT_EQ(server.requests_by_path()["/libraries/" + library], 1u);
  // The fallback download still leaves no part file.
  EXPECT_TRUE(part_files(temp.path()).empty());
}

TEST_F(InstallerTest, StageTextsFollowTheSteps) {
  InstallProgress progress;
  std::mutex mutex;
  // Kept in a set, so many requests of one kind during one stage count once, and any request under
  // an unexpected stage adds an entry.
  std::set<std::pair<std::string, std::string>> seen;  // (request kind, stage)
  server.on_request([&](const std::string& path) {
    // Keeps the path up to the second slash: "/libraries/a/b.jar" gives "/libraries".
    // "/client.jar" has no second slash, so `find` returns npos and the whole path is kept.
    const std::string kind = path.substr(0, path.find('/', 1));
    // The handler may run on several server threads at once.
    const std::lock_guard lock(mutex);
    seen.insert({kind, progress.stage()});
  });
  ASSERT_TRUE(install_with(progress).ok());
  // Cleared before `seen`, `mutex` and `progress` go out of scope, since the handler refers to
  // them.
  server.on_request(nullptr);
  const std::set<std::pair<std::string, std::string>> expected = {
      {"/runtime", "Java runtime download"},
      {"/client.jar", "Game files"},
      {"/libraries", "Game files"},
      {"/maven", "Game files"},
      {"/indexes", "Asset index"},
      {"/objects", "Assets"},
      {"/mods", "Mods"}};
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(progress.stage(), "Done");
  // The progress bar ends full: the done count reaches the total.
  EXPECT_EQ(progress.done.load(), progress.total.load());
}

// Cancelled while a batch runs: the job ends with "cancelled" once the files in hand are
// done, leaves no part file, and the next install completes the folder.
TEST_F(InstallerTest, CancelledInstallLeavesNoPartFilesAndTheNextOneCompletes) {
  // One prefix per batch, so a cancel is raised while each batch is running.
  for (const std::string prefix : {"/runtime/files/", "/maven/", "/objects/", "/mods/"}) {
    SCOPED_TRACE(prefix);
    // Each case starts from an empty data folder, so the cancelled install is a fresh one.
    fs::remove_all(root());
    InstallProgress progress;
    server.on_request([&](const std::string& path) {
      // The flag is set from the server thread while the download of that request is in progress.
      if (path.starts_with(prefix)) progress.cancel = true;
    });
    const Status cancelled = install_with(progress);
    // Cleared before `progress` goes out of scope, since the handler captures it by reference.
    server.on_request(nullptr);
    ASSERT_FALSE(cancelled.ok());
    EXPECT_EQ(cancelled.error(), "cancelled");
    EXPECT_TRUE(part_files(temp.path()).empty());

    server.reset_counts();
    InstallProgress next;
    ASSERT_TRUE(install_with(next).ok());
    // Fewer requests than a fresh install, because files finished before the cancel are kept and
    // not fetched again.
    EXPECT_LT(server.requests(), fresh_install_requests());
    // The resumed install still fetches nothing twice.
    for (const auto& [path, count] : server.requests_by_path()) EXPECT_EQ(count, 1u) << path;
    Config stamped = config;
    // Stamps a copy of the config as a completed install would, then checks the folder counts as
    // installed.
    stamped.installed = install_stamp(stamped);
    EXPECT_TRUE(is_installed(stamped, context()));
  }
}

TEST_F(InstallerTest, CancelSetBeforeTheJobEndsItAtTheFirstBatch) {
  ASSERT_TRUE(install().ok());
  InstallProgress progress;
  progress.cancel = true;
  // The runtime in place is not looked at further; the game files batch is the first to stop.
  EXPECT_EQ(install_with(progress).error(), "cancelled");
  // The stage stays where the cancel stopped the job; it is not set to "Done".
  EXPECT_EQ(progress.stage(), "Game files");
}

TEST_F(InstallerTest, FailuresStopTheInstallWithTheirText) {
  struct Case {
    std::string name;
    std::function<void(test::InstallFixture&, const fs::path& root)> prepare;
    // Built from the data root of each case, because the error texts name paths under it.
    std::function<std::string(const fs::path& root)> expected_start;
  };
  const std::vector<Case> cases = {
      {"data folder is a file",
       [](test::InstallFixture&, const fs::path& root) { write_file(root, "x"); },
       [](const fs::path& root) { return "create " + root.string() + ": "; }},
      {"a folder below it is a file",
       [](test::InstallFixture&, const fs::path& root) { write_file(root / "natives", "x"); },
       [](const fs::path& root) {
         // The error names the first folder that has to be created under the blocking file.
         return "create " + (root / "natives" / "java").string() + ": ";
       }},
      {"asset index is not JSON",
       [](test::InstallFixture& fixture, const fs::path&) {
         const std::string text = "not json";
         // Serves the text under a new path and points the version document at it, with a matching
         // hash and size, so the download itself succeeds and only parsing fails.
         fixture.version["assetIndex"]["url"] = fixture.put("/indexes/32.json", text);
         fixture.version["assetIndex"]["sha1"] = sha1_of(text);
         fixture.version["assetIndex"]["size"] = text.size();
       },
       [](const fs::path&) { return std::string("asset index: "); }},
      {"asset index under another id than 32",
       [](test::InstallFixture& fixture, const fs::path&) {
         fixture.version["assetIndex"]["id"] = "33";
       },
       [](const fs::path& data) {
         // The expected error names 32.json as not found.
         return path_text(data / "assets" / "indexes" / "32.json") + ": not found";
       }},
      {"a library is gone from the server",
       [](test::InstallFixture& fixture, const fs::path&) {
         // Points the first library's URL at a path the server does not serve.
         fixture.version["libraries"][0]["downloads"]["artifact"]["url"] = fixture.url("/gone");
       },
       [](const fs::path&) { return std::string("download failed: "); }},
      {"the loader jar, which has no SHA-1, comes as an error page",
       [](test::InstallFixture& fixture, const fs::path&) {
         const std::string loader = fabric_relative_path("net.fabricmc:fabric-loader:0.19.5");
         // The fixture now serves this HTML page in place of the loader jar. With no SHA-1 to
         // check, the install must catch the bad content by its format.
         fixture.put("/maven/" + loader, "<html><body>Service Unavailable</body></html>");
       },
       [](const fs::path&) { return std::string("download failed: not a zip archive: "); }},
      {"the runtime index has no manifest",
       [](test::InstallFixture& fixture, const fs::path&) {
         // An empty JSON object is valid JSON but lists no manifest for the platform.
         fixture.put("/runtime/all.json", "{}");
       },
       [](const fs::path&) { return std::string("Java runtime manifest not found"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh server and folder for each case, so one case's changes to the fixture and files
    // can't reach the next.
    test::InstallFixtureServer failing(small_shape());
    test::TempDir folder;
    const fs::path data = folder.path() / "data";
    c.prepare(failing.fixture(), data);
    InstallProgress progress;
    // Calls `run_install` directly with this case's server, not the fixture's server.
    const Status result = run_install(config, progress, false, failing.fixture().context(data));
    ASSERT_FALSE(result.ok());
    EXPECT_TRUE(starts_with(result.error(), c.expected_start(data)));
    // A failing install still leaves no part file.
    EXPECT_TRUE(part_files(folder.path()).empty());
  }
}

// An install shows no server's error page: a trickling one ends each download attempt at its
// first piece, its connection closed, and the install fails with the status.
TEST_F(InstallerTest, ATricklingErrorPageEndsEachAttemptAtOnce) {
  // Shared with the handler, which may run after this scope on the server's threads; it records
  // how each page ended.
  auto pages = std::make_shared<test::EndlessPages>();
  test::HttpServer failing;
  failing.server().Get("/library", [&](const httplib::Request&, httplib::Response& response) {
    // Sends an error status, then a body that trickles without end.
    response.status = 500;
    test::serve_endless(response, test::trickle, pages);
  });
  server.fixture().version["libraries"][0]["downloads"]["artifact"]["url"] =
      failing.base_url() + "/library";
  const Status result = install();
  ASSERT_FALSE(result.ok());
  EXPECT_TRUE(starts_with(result.error(),
                          "download failed: " + failing.base_url() + "/library: status code 500"));
  // The number of download attempts the install makes before it gives up.
  const int attempts = 3;
  // Waits until each attempt's page has ended, so the counts below are complete.
  ASSERT_TRUE(pages->wait_for_ends(attempts));
  EXPECT_EQ(pages->closed_by_client, attempts) << "a page ran to its own limit";
  // At most 64 KiB per attempt: 3 × 65,536 = 196,608 bytes in all.
  EXPECT_LE(pages->sent, std::size_t{attempts} * 64 * 1024);
}

// Paths built from served data never leave their folder: the install stops with an error
// before anything is written outside.
TEST_F(InstallerTest, PathsFromDataThatWouldLeaveTheirFolderAreRefused) {
  // With "../" in front this is 40 characters, so a length check alone would pass it.
  const std::string hex37(37, 'a');
  auto asset_hash = [](std::string hash) {
    return [hash](test::InstallFixture& fixture) {
      json index = fixture.asset_index();
      // Adds one more object to the index; the rest stay valid.
      index["objects"]["minecraft/escape.ogg"] = {{"hash", hash}, {"size", 1}};
      fixture.set_asset_index(index);
    };
  };
  struct Case {
    std::string name;
    std::function<void(test::InstallFixture&)> prepare;
    std::string expected_part;
  };
  const std::vector<Case> cases = {
      {"asset hash that climbs", asset_hash("../../../../escape"), "not 40 hexadecimal digits"},
      {"asset hash of 40 characters that climbs", asset_hash("../" + hex37),
       "not 40 hexadecimal digits"},
      {"asset hash of 39 digits", asset_hash(std::string(39, 'a')), "not 40 hexadecimal digits"},
      {"asset hash of 41 digits", asset_hash(std::string(41, 'a')), "not 40 hexadecimal digits"},
      {"empty asset hash", asset_hash(""), "not 40 hexadecimal digits"},
      {"absolute asset hash", asset_hash("/" + std::string(39, 'a')), "not 40 hexadecimal digits"},
      {"library path that climbs",
       [](test::InstallFixture& fixture) {
         fixture.version["libraries"][0]["downloads"]["artifact"]["path"] = "../../../escape.jar";
       },
       "is not a path inside the libraries folder"},
      {"absolute library path",
       [this](test::InstallFixture& fixture) {
         // An absolute path inside the temporary folder, so a write there would be found by the
         // search for "escape".
         fixture.version["libraries"][0]["downloads"]["artifact"]["path"] =
             (temp.path() / "escape.jar").string();
       },
       "is not a path inside the libraries folder"},
      {"asset index id that climbs",
       [](test::InstallFixture& fixture) {
         fixture.version["assetIndex"]["id"] = "../../../escape";
       },
       "is not a path inside the assets folder"},
      {"runtime manifest path that climbs",
       [](test::InstallFixture& fixture) {
         json manifest = json::parse(*fixture.served("/runtime/manifest.json"));
         // Adds an entry under a climbing name with the same content as the existing "release"
         // entry.
         manifest["files"]["../../../escape"] = manifest["files"]["release"];
         fixture.put("/runtime/manifest.json", manifest.dump());
       },
       "unsafe path in Java runtime manifest"},
      {"mod file name that climbs",
       [](test::InstallFixture& fixture) { fixture.mods[0].file = "../../escape.jar"; },
       "would leave the mods folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::InstallFixtureServer hostile(small_shape());
    test::TempDir folder;
    // Three extra levels keep anything that climbed a few folders still inside the temporary
    // folder, where the search can find it.
    const fs::path data = folder.path() / "deep" / "inside" / "data";
    c.prepare(hostile.fixture());
    InstallProgress progress;
    const Status result = run_install(config, progress, false, hostile.fixture().context(data));
    ASSERT_FALSE(result.ok());
    // Checks for a part of the text rather than the start, because the text around it names the
    // offending value.
    EXPECT_NE(result.error().find(c.expected_part), std::string::npos) << result.error();
    // Any file with "escape" in its name, anywhere under the folder, means a write got out.
    const auto escaped = files_named(folder.path(), [](const std::string& name) {
      return name.find("escape") != std::string::npos;
    });
    EXPECT_TRUE(escaped.empty());
  }
}

TEST_F(InstallerTest, AssetEntriesWithoutAStringHashAreSkipped) {
  json index = server.fixture().asset_index();
  // A number for a hash and a missing hash are skipped, while a string hash that is not 40 hex
  // digits stops the install.
  index["objects"]["minecraft/number.ogg"] = {{"hash", 5}, {"size", 1}};
  index["objects"]["minecraft/none.ogg"] = {{"size", 1}};
  server.fixture().set_asset_index(index);
  EXPECT_TRUE(install().ok());
}

// The install job as the window runs it.
class InstallJobTest : public InstallerTest {
 protected:
  // The job's result, polled as the window's frames would; fails the test if none comes.
  std::optional<Status> wait_for_result(InstallJob& job) {
    // Two minutes allows a whole install over loopback to finish.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (std::chrono::steady_clock::now() < give_up) {
      if (std::optional<Status> result = take_install_result(job)) return result;
      // Sleeps a few milliseconds between polls, as between frames, instead of spinning.
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ADD_FAILURE() << "the install job sent no result";
    return std::nullopt;
  }
};

TEST_F(InstallJobTest, DeliversOneResultAfterSettingFinished) {
  InstallJob job;
  // Kept to show that starting a job replaces the progress record with a new one.
  const std::shared_ptr<InstallProgress> before = job.progress;
  ASSERT_TRUE(start_install_job(job, config, false, context()));
  EXPECT_TRUE(job.busy());
  EXPECT_NE(job.progress, before);
  const std::shared_ptr<InstallProgress> progress = job.progress;

  // One job at a time: a second start changes nothing.
  EXPECT_FALSE(start_install_job(job, config, true, context()));
  EXPECT_EQ(job.progress, progress);

  const std::optional<Status> result = wait_for_result(job);
  ASSERT_TRUE(result.has_value());
  EXPECT_TRUE(result->ok()) << result->error();
  // `finished` is already set when the result can be taken.
  EXPECT_TRUE(progress->finished);
  EXPECT_FALSE(job.busy());
  EXPECT_EQ(job.progress, progress);  // kept until the next job
  EXPECT_EQ(progress->stage(), "Done");
  // The result is handed over only once; a second take gives nothing.
  EXPECT_EQ(take_install_result(job), std::nullopt);
}

TEST_F(InstallJobTest, SendsTheErrorOfAFailedInstallAndCanStartAgain) {
  // The data root is a file, so creating the data folder fails at once.
  write_file(root(), "not a folder");
  InstallJob job;
  ASSERT_TRUE(start_install_job(job, config, false, context()));
  const std::optional<Status> failed = wait_for_result(job);
  ASSERT_TRUE(failed.has_value());
  EXPECT_TRUE(starts_with(failed->error(), "create " + root().string() + ": "));
  EXPECT_TRUE(job.progress->finished);

  // With the file removed, the same job object starts again and succeeds.
  fs::remove(root());
  ASSERT_TRUE(start_install_job(job, config, false, context()));
  const std::optional<Status> succeeded = wait_for_result(job);
  ASSERT_TRUE(succeeded.has_value());
  EXPECT_TRUE(succeeded->ok());
}

// An exception out of the install, an allocation failure among them, ends the job with its
// text as the result, not the process; the next job runs as usual.
TEST_F(InstallJobTest, AnExceptionInTheInstallBecomesItsError) {
  struct Case {
    std::function<void()> lookup_throws;
    std::string error;
  };
  const std::vector<Case> cases = {
      {[] { throw std::runtime_error("lookup failed"); }, "lookup failed"},
      {[] { throw std::bad_alloc(); }, "out of memory"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.error);
    InstallContext throwing = context();
    // The lookup runs inside the install on the job's thread, so the exception is raised there,
    // not in the test.
    throwing.find_official_launcher_dir = [&test]() -> std::optional<fs::path> {
      test.lookup_throws();
      return std::nullopt;
    };
    InstallJob job;
    ASSERT_TRUE(start_install_job(job, config, false, throwing));
    const std::optional<Status> failed = wait_for_result(job);
    ASSERT_TRUE(failed.has_value());
    ASSERT_FALSE(failed->ok());
    EXPECT_EQ(failed->error(), test.error);
    EXPECT_TRUE(job.progress->finished);

    // A fresh context without the throwing lookup, started on the same job object.
    ASSERT_TRUE(start_install_job(job, config, false, context()));
    const std::optional<Status> succeeded = wait_for_result(job);
    ASSERT_TRUE(succeeded.has_value());
    EXPECT_TRUE(succeeded->ok()) << succeeded->error();
  }
}

TEST_F(InstallJobTest, BodyRunsTheInstallThenSetsFinished) {
  InstallProgress progress;
  // Runs the job's body on this thread with a default cancel token, without starting a job.
  const Status result = run_install_job(config, progress, false, context(), CancelToken());
  EXPECT_TRUE(result.ok()) << result.error();
  EXPECT_TRUE(progress.finished);
  EXPECT_EQ(progress.stage(), "Done");
}

// The window goes while the job waits on a server that does not answer: the job is
// cancelled and its thread joined before it goes, and its result goes nowhere.
TEST_F(InstallJobTest, ClosingWhileTheServerStallsCancelsAndJoinsTheJob) {
  // Holds every request until the test ends; shared with the server's handler, which may
  // still be leaving it when the test's own values go.
  struct Gate {
    // Guards both flags and is the mutex the condition variable waits with.
    std::mutex mutex;
    std::condition_variable changed;
    // Set by the handler when the first request arrives, so the test knows the job is waiting on
    // the server.
    bool asked = false;
    // Set only when the test ends, by OpenAtEnd.
    bool open = false;
  };
  const auto gate = std::make_shared<Gate>();
  // Captures the shared gate by value, so the gate outlives this test body while a server thread
  // is still inside the handler.
  server.on_request([gate](const std::string&) {
    std::unique_lock lock(gate->mutex);
    gate->asked = true;
    gate->changed.notify_all();
    // Holds the server thread here, so the job's download gets no answer.
    gate->changed.wait(lock, [&gate] { return gate->open; });
  });
  struct OpenAtEnd {
    std::shared_ptr<Gate> gate;
    // Runs at the end of the test body, even after a failed ASSERT returns early, releasing held
    // server threads before the server is destroyed.
    ~OpenAtEnd() {
      {
        const std::lock_guard lock(gate->mutex);
        // The flag is set under the lock, so a handler that checks it cannot miss the notify.
        gate->open = true;
      }
      gate->changed.notify_all();
    }
  } open_at_end{gate};

  // Kept outside the block so the progress record can be checked after the job is gone.
  std::shared_ptr<InstallProgress> progress;
  {
    InstallJob job;
    ASSERT_TRUE(start_install_job(job, config, false, context()));
    progress = job.progress;
    // Declared after `job`, so the lock is released before the job's destructor cancels and joins.
    std::unique_lock lock(gate->mutex);
    // Waits up to a minute for the job to reach the server.
    ASSERT_TRUE(gate->changed.wait_for(lock, std::chrono::minutes(1), [&gate] {
      return gate->asked;
    })) << "the job never asked the server";
  }
  EXPECT_TRUE(progress->finished) << "the job's body returned before the job went";
  // A count of one means only the test still holds the record, so the job's thread has let go of
  // its copy.
  EXPECT_EQ(progress.use_count(), 1) << "and its thread let go of the progress record";
  // Not "Done", because the install was stopped before it finished.
  EXPECT_NE(progress->stage(), "Done");
}

}  // namespace
}  // namespace velka
