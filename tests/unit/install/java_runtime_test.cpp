/*
 * Tests the Java runtime install step: naming a runtime's programs and reading its version,
 * listing and ordering its files, and install_java_runtime's three outcomes, which are keeping a
 * present runtime, copying the official launcher's runtime, or downloading one through an index
 * and a manifest, followed by the class data archive. Helpers write runtimes as RuntimeFiles maps
 * into a temporary Folders tree. RuntimeServer answers the index, manifest and file requests from
 * a local HTTP server and records each path. Each test then checks files on disk, InstallProgress
 * counters and stage, and which requests were made. The last tests parse real documents from a
 * shared folder.
 */
#include "install/java_runtime.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "harness/http_server.h"
#include "harness/links.h"
#include "harness/system_values.h"
#include "harness/temp_dir.h"
#include "harness/whole_file.h"
#include "install/java_runtime_download.h"
#include "util/sha1.h"

namespace velka {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Every runtime the tests write uses this program as its Java; tests expect that running it to
// dump class data leaves an archive whose text is exactly its argument line, "-Xshare:dump\n".
const fs::path fake_java = VELKA_FAKE_JAVA;
// One level above the source folder; tests that read from here guard each file with
// REQUIRE_REALWORLD_FILE.
const fs::path realworld_dir = fs::path(VELKA_SOURCE_DIR) / ".." / "shared" / "realworld";
// Retry waits of one millisecond keep the failing fetches in DownloadFailuresGiveTheirTexts from
// slowing the suite.
const FetchOptions quick_retries{
    .attempt_waits = {std::chrono::milliseconds(1), std::chrono::milliseconds(1)}};

::testing::AssertionResult starts_with(const std::string& text, const std::string& start) {
  // Returning an AssertionResult lets a failure print both strings, where a bare bool would only
  // say false.
  if (text.starts_with(start)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "\"" << text << "\" does not start with \"" << start << "\"";
}

std::string contents(const fs::path& path) {
  // "<missing>" cannot equal any expected text, so an absent file fails a comparison instead of
  // passing as an empty string would for expected "".
  return read_whole_file(path).value_or("<missing>");
}

std::string sha1_of(std::string_view text) {
  Sha1 digest;
  digest.update(text);
  // The digest text goes into the manifest's sha1 fields, so a body served under /f/ passes the
  // installer's check unless a test overwrites it.
  return digest.finish();
}

// Parents are created first so nested runtime paths can be written in any order.
void write_file(const fs::path& path, std::string_view text, fs::perms mode = fs::perms(0644)) {
  fs::create_directories(path.parent_path());
  // Binary mode keeps "\r\n" in release files as written, which the version cases rely on.
  std::ofstream(path, std::ios::binary) << text;
  // The mode is set after writing so the process umask does not decide it; mode checks compare
  // against exactly this value.
  fs::permissions(path, mode);
}

fs::perms mode_of(const fs::path& path) {
  return fs::status(path).permissions();
}

bool has_run_bit(const fs::path& path) {
  // Only the owner's execute bit counts; group or other bits alone give false.
  return (mode_of(path) & fs::perms::owner_exec) != fs::perms::none;
}

// A runtime as the official launcher keeps it: relative path -> (contents, mode).
using RuntimeFiles = std::map<std::string, std::pair<std::string, fs::perms>>;

// Below a runtime folder: the program the game runs on, the one that dumps class data (the
// same on Linux).
const std::string window_java(test::system_values().java_window_program);
// Where both programs share one name, the maps below hold a single entry for them.
const std::string console_java(test::system_values().java_console_program);

// The runtime's Java programs, each the stand-in.
RuntimeFiles java_programs() {
  // Both programs get fake_java's bytes and mode 0755; with equal names, the map keeps only the
  // first pair, so the runtime has one program.
  return {{window_java, {contents(fake_java), fs::perms(0755)}},
          {console_java, {contents(fake_java), fs::perms(0755)}}};
}

RuntimeFiles sample_runtime() {
  RuntimeFiles files = java_programs();
  // The merged names never clash with the program names, so all five are added; their modes 0750,
  // 0600 and 0644 let the copy test see each mode carried over.
  files.merge(RuntimeFiles{
      {"bin/keytool", {"keytool program", fs::perms(0750)}},
      {"lib/modules", {std::string(5000, 'm'), fs::perms(0644)}},
      {"lib/server/libjvm.so", {"jvm library", fs::perms(0755)}},
      {"conf/security/java.security", {"security settings", fs::perms(0600)}},
      {"release", {"JAVA_VERSION=\"25.0.1\"\n", fs::perms(0644)}},
  });
  return files;
}

void write_runtime(const fs::path& folder, const RuntimeFiles& files) {
  // Each entry is written below the folder with its own mode, so nested names like
  // lib/server/libjvm.so create their folders.
  for (const auto& [name, file] : files) write_file(folder / name, file.first, file.second);
}

std::uint64_t total_length(const RuntimeFiles& files) {
  std::uint64_t total = 0;
  for (const auto& [name, file] : files) total += file.first.size();
  // Counts content bytes only, which is what a full copy adds to progress.bytes_written.
  return total;
}

// Serves the runtime index at /index.json, the manifest at /manifest.json and files under
// /f/, and records every request path in order. The HTTP server is the last member, so it
// stops before the rest goes.
class RuntimeServer {
 public:
  // With a progress given, serve notes the stage in force when the index is requested; the single
  // catch-all route sends every path to serve.
  explicit RuntimeServer(const InstallProgress* progress = nullptr) : progress_(progress) {
    http_.server().Get("/(.*)",
                       [this](const httplib::Request& request, httplib::Response& response) {
                         serve(request.path, response);
                       });
  }
  void put(const std::string& path, std::string body) {
    // The lock is needed because the server thread reads bodies_ while the test thread writes it;
    // a later put for the same path replaces the body.
    const std::lock_guard lock(mutex_);
    bodies_[path] = std::move(body);
  }
  std::string url(const std::string& path) const { return http_.base_url() + path; }
  std::vector<std::string> requests() {
    const std::lock_guard lock(mutex_);
    // Returns a copy, so the caller can inspect it without holding the lock while the server keeps
    // recording.
    return requests_;
  }
  std::string stage_at_index_request() {
    const std::lock_guard lock(mutex_);
    return stage_at_index_;
  }

  // An index whose linux entry leads to /manifest.json.
  void put_index() {
    // Shape of the index: platform, then component name, then a list whose first entry carries
    // manifest.url; DownloadFailuresGiveTheirTexts breaks each level in turn.
    put("/index.json", json{{"linux",
                             {{"java-runtime-epsilon",
                               json::array({{{"manifest", {{"url", url("/manifest.json")}}}}})}}}}
                           .dump());
  }
  // A file entry served under /f/ with its size and SHA-1.
  json file_entry(const std::string& name, const std::string& body, bool executable) {
    // The raw download points at the served body with its true size and SHA-1; the lzma download
    // points at /lzma, which is never put, and the request counts in the download test show it is
    // never asked for.
    put("/f/" + name, body);
    return {{"type", "file"},
            {"executable", executable},
            {"downloads",
             {{"raw", {{"size", body.size()}, {"sha1", sha1_of(body)}, {"url", url("/f/" + name)}}},
              {"lzma", {{"size", 1}, {"sha1", sha1_of("x")}, {"url", url("/lzma")}}}}}};
  }

 private:
  void serve(const std::string& path, httplib::Response& response) {
    const std::lock_guard lock(mutex_);
    // The path is recorded before the lookup, so requests that get 404 still appear in requests().
    requests_.push_back(path);
    if (path == "/index.json" && progress_ != nullptr) stage_at_index_ = progress_->stage();
    const auto found = bodies_.find(path);
    if (found == bodies_.end()) {
      response.status = 404;
      return;
    }
    // A found body is served unchanged with a generic binary type; the installer relies on size
    // and SHA-1, not on the content type.
    response.set_content(found->second, "application/octet-stream");
  }

  const InstallProgress* progress_;
  std::mutex mutex_;
  std::map<std::string, std::string> bodies_;
  std::vector<std::string> requests_;
  std::string stage_at_index_;
  test::HttpServer http_;
};

// A data folder's runtime and an official launcher folder, both in one temporary folder.
struct Folders {
  test::TempDir root;
  // The data folder's runtime, which the install fills; tests check that it stays absent when
  // nothing should be written.
  fs::path runtime_dir = root.path() / "data" / "runtime" / "jre";
  fs::path official = root.path() / "official";
  // Where the official launcher keeps this component for the host system; tests put a runtime here
  // to make install copy instead of download.
  fs::path candidate =
      official / "runtime" / "java-runtime-epsilon" / test::system_values().java_runtime_platform;

  // with_official false leaves no launcher folder, so only the download path remains; platform is
  // always "linux" to match the key put_index writes, whatever the host.
  JavaRuntimeContext context(RuntimeServer& server, bool with_official = true) const {
    return JavaRuntimeContext{
        .runtime_dir = runtime_dir,
        .official_launcher_dir = with_official ? std::optional(official) : std::nullopt,
        .index_url = server.url("/index.json"),
        .platform = "linux",
        .fetch = quick_retries,
    };
  }
};

fs::path archive_of(const fs::path& runtime_dir) {
  // The archive's place inside a runtime differs by system, so tests always ask system_values for
  // it.
  return runtime_dir / test::system_values().class_data_archive;
}

// Skips a test that needs the publisher's real documents when they are absent, except on
// CI, where their absence fails it.
#define REQUIRE_REALWORLD_FILE(path)                                                  \
  do {                                                                                \
    if (!fs::exists(path)) {                                                          \
      const char* ci = std::getenv("CI");                                             \
      if (ci != nullptr && std::string(ci) == "true") FAIL() << "missing " << (path); \
      GTEST_SKIP() << "real-world file " << (path) << " is absent";                   \
    }                                                                                 \
  } while (false)

TEST(JavaRuntime, JavawPathIsTheRuntimesJava) {
  // Both programs resolve below the given runtime folder by the per-system relative names.
  EXPECT_EQ(javaw_path("/data/runtime/jre"), fs::path("/data/runtime/jre") / window_java);
  EXPECT_EQ(java_console_path("/data/runtime/jre"), fs::path("/data/runtime/jre") / console_java);
}

TEST(JavaRuntime, VersionComesFromTheReleaseFile) {
  // Traces: only a line that starts exactly with JAVA_VERSION= counts, so a leading space or
  // JAVA_RUNTIME_VERSION gives nothing; the first match wins ("21"); "\r" is dropped; quotes come
  // off each end, so ""25 early access"" loses both pairs while "25" followed by a space keeps its
  // closing quote.
  const std::vector<std::pair<std::optional<std::string>, std::optional<std::string>>> cases = {
      {"IMPLEMENTOR=\"Microsoft\"\nJAVA_VERSION=\"25.0.1\"\nOS_NAME=\"Linux\"\n", "25.0.1"},
      {"JAVA_VERSION=\"25.0.1\"\r\nOS_ARCH=\"x86_64\"\r\n", "25.0.1"},
      {"JAVA_VERSION=25.0.1", "25.0.1"},
      {"JAVA_VERSION=\"\"25 early access\"\"\n", "25 early access"},
      {"JAVA_VERSION=\"25\" \n", "25\" "},
      {"JAVA_VERSION=\"\"\n", ""},
      {"JAVA_VERSION=\"21\"\nJAVA_VERSION=\"25\"\n", "21"},
      {" JAVA_VERSION=\"25\"\nJAVA_RUNTIME_VERSION=\"25+36\"\n", std::nullopt},
      {"IMPLEMENTOR=\"Microsoft\"\n", std::nullopt},
      {"", std::nullopt},
      {std::nullopt, std::nullopt},
  };
  for (const auto& [release, version] : cases) {
    // A fresh folder per case keeps one case's release file from answering the next.
    test::TempDir dir;
    // The nullopt case writes no release file at all, which must give no version just like the
    // empty file.
    if (release) write_file(dir.path() / "release", *release);
    EXPECT_EQ(java_version(dir.path()), version) << release.value_or("<no release file>");
  }
}

TEST(JavaRuntime, ListsFilesDepthFirstWithoutFollowingLinks) {
  VELKA_SKIP_WITHOUT_LINKS();
  test::TempDir dir;
  write_file(dir.path() / "a" / "one", "1");
  write_file(dir.path() / "a" / "deeper" / "two", "2");
  write_file(dir.path() / "a" / "three", "3");
  write_file(dir.path() / "top", "t");
  fs::create_directories(dir.path() / "empty");
  // Links are listed as entries in their own right and never entered: link-to-folder, the dangling
  // link and the cycle back to the root each appear once.
  test::make_folder_link(dir.path() / "a", dir.path() / "link-to-folder");
  test::make_link(dir.path() / "gone", dir.path() / "dangling");
  // This link points back at the root; following it would list the tree again without end.
  test::make_folder_link(dir.path(), dir.path() / "a" / "cycle");

  const std::vector<fs::path> files = list_files_recursive(dir.path());
  const std::set<fs::path> expected = {
      dir.path() / "a" / "one",  dir.path() / "a" / "deeper" / "two", dir.path() / "a" / "three",
      dir.path() / "top",        dir.path() / "link-to-folder",       dir.path() / "dangling",
      dir.path() / "a" / "cycle"};
  EXPECT_EQ(std::set<fs::path>(files.begin(), files.end()), expected);
  // Equal sizes rule out duplicates that the set comparison would hide.
  EXPECT_EQ(files.size(), expected.size());

  // Depth first: everything below a/ comes together.
  std::vector<std::size_t> below_a;
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (files[i].parent_path() == dir.path() / "a" ||
        files[i].parent_path() == dir.path() / "a" / "deeper") {
      below_a.push_back(i);
    }
  }
  ASSERT_EQ(below_a.size(), 4u);
  // The four files below a/ sit at consecutive positions, so first and last indices differ by
  // exactly 3.
  EXPECT_EQ(below_a.back() - below_a.front(), 3u);

  // A missing path and a regular file both give an empty list rather than an error.
  EXPECT_TRUE(list_files_recursive(dir.path() / "missing").empty());
  EXPECT_TRUE(list_files_recursive(dir.path() / "top").empty());
}

TEST(JavaRuntime, CopyOrderPutsJavaLast) {
  test::TempDir dir;
  // Where the two Java names are equal the set holds seven names, and the order must have the same
  // count.
  const std::set<std::string> names = {window_java,   console_java, "bin/a",   "bin/z",
                                       "lib/modules", "release",    "zz/last", "a/first"};
  for (const std::string& name : names) write_file(dir.path() / name, name);
  const std::vector<fs::path> order = runtime_copy_order(dir.path());
  ASSERT_EQ(order.size(), names.size());
  // The window program comes last and only once. Because its presence is what makes install keep a
  // runtime (see the next test), a copy cut short before it gets redone on the next run.
  EXPECT_EQ(order.back(), dir.path() / window_java);
  EXPECT_EQ(std::count(order.begin(), order.end(), dir.path() / window_java), 1);
}

TEST(JavaRuntime, PresentRuntimeIsKeptWithoutLookingFurther) {
  for (const bool archive_present : {true, false}) {
    Folders folders;
    RuntimeServer server;
    // The runtime folder holds only the Java programs, yet that is enough for it to be kept, while
    // the full runtime waiting in the candidate folder is ignored.
    write_runtime(folders.runtime_dir, java_programs());
    if (archive_present) write_file(archive_of(folders.runtime_dir), "archive");
    write_runtime(folders.candidate, sample_runtime());
    InstallProgress progress;

    ASSERT_TRUE(install_java_runtime(progress, folders.context(server)).ok());
    EXPECT_TRUE(server.requests().empty());
    EXPECT_FALSE(fs::exists(folders.runtime_dir / "lib" / "modules")) << "nothing copied";
    // No request, no copy, and total stays 0: the present runtime stops install before any copy or
    // download.
    EXPECT_EQ(progress.total, 0u);
    if (archive_present) {
      EXPECT_EQ(contents(archive_of(folders.runtime_dir)), "archive");
      // An archive already present means nothing is run and the stage is never set.
      EXPECT_EQ(progress.stage(), "");
    } else {
      EXPECT_EQ(contents(archive_of(folders.runtime_dir)), "-Xshare:dump\n");
      EXPECT_EQ(progress.stage(), "Java class data archive");
    }
  }
}

TEST(JavaRuntime, CopiesTheOfficialRuntimeKeepingModes) {
  Folders folders;
  RuntimeServer server;
  const RuntimeFiles files = sample_runtime();
  write_runtime(folders.candidate, files);
  InstallProgress progress;

  ASSERT_TRUE(install_java_runtime(progress, folders.context(server)).ok());
  // On systems without POSIX modes only the contents are compared.
  const bool modes =
      !test::case_left_out("the copies' modes", test::posix_modes_unavailable_reason());
  for (const auto& [name, file] : files) {
    EXPECT_EQ(contents(folders.runtime_dir / name), file.first) << name;
    if (modes) {
      EXPECT_EQ(mode_of(folders.runtime_dir / name), file.second) << name;
    }
  }
  // total and done count files, and bytes_written sums their contents, after a copy that started
  // from an empty folder.
  EXPECT_EQ(progress.total, files.size());
  EXPECT_EQ(progress.done, files.size());
  EXPECT_EQ(progress.bytes_written, total_length(files));
  EXPECT_TRUE(server.requests().empty()) << "no download after a copy";
  // The archive is dumped by the copied program, which shows the copy kept it runnable.
  EXPECT_EQ(contents(archive_of(folders.runtime_dir)), "-Xshare:dump\n")
      << "the copied java made the archive";
  EXPECT_EQ(progress.stage(), "Java class data archive");
  EXPECT_EQ(java_version(folders.runtime_dir), "25.0.1");
}

// The official launcher's runtime comes with its archive, where that system's runtime keeps
// it (bin\server on Windows): the copy brings it along and nothing dumps it again.
TEST(JavaRuntime, ArchiveCopiedWithTheRuntimeIsNotDumpedAgain) {
  Folders folders;
  RuntimeServer server;
  RuntimeFiles files = sample_runtime();
  const std::string archive(test::system_values().class_data_archive);
  files[archive] = {"the official launcher's archive", fs::perms(0644)};
  write_runtime(folders.candidate, files);
  InstallProgress progress;

  ASSERT_TRUE(install_java_runtime(progress, folders.context(server)).ok());
  EXPECT_EQ(contents(folders.runtime_dir / archive), "the official launcher's archive");
  EXPECT_EQ(progress.stage(), "Java runtime") << "no class data archive step";
  // The file count equals the copy's, so no dumped archive or other file was added.
  EXPECT_EQ(list_files_recursive(folders.runtime_dir).size(), files.size())
      << "nothing written besides the copy";
}

TEST(JavaRuntime, OnlyTheSecondCandidateIsCopiedRelativeToItself) {
  Folders folders;
  RuntimeServer server;
  // The candidate folder holds only a .sha1 listing and a folder of the component's name; the
  // runtime is taken from that inner folder, with paths relative to it.
  write_file(folders.candidate / "java-runtime-epsilon.sha1", "listing");
  write_runtime(folders.candidate / "java-runtime-epsilon", sample_runtime());
  InstallProgress progress;

  ASSERT_TRUE(install_java_runtime(progress, folders.context(server)).ok());
  EXPECT_TRUE(fs::exists(folders.runtime_dir / window_java));
  EXPECT_TRUE(fs::exists(folders.runtime_dir / "lib" / "modules"));
  // Neither the inner folder's name nor the listing appears in the data folder.
  EXPECT_FALSE(fs::exists(folders.runtime_dir / "java-runtime-epsilon"));
  EXPECT_FALSE(fs::exists(folders.runtime_dir / "java-runtime-epsilon.sha1"));
  EXPECT_TRUE(server.requests().empty());
}

TEST(JavaRuntime, RepeatedCopySkipsFilesOfTheSourcesLength) {
  Folders folders;
  RuntimeServer server;
  const RuntimeFiles files = sample_runtime();
  write_runtime(folders.candidate, files);
  // An earlier copy that stopped before the program the game runs on, which is copied last:
  // same lengths, other bytes, so a skipped file is recognisable; lib/modules has another
  // length and is copied again.
  for (const auto& [name, file] : files) {
    if (name != window_java)
      write_file(folders.runtime_dir / name, std::string(file.first.size(), '*'));
  }
  write_file(folders.runtime_dir / "lib" / "modules", "short");
  InstallProgress progress;
  // A starting value of 10 shows the copy adds to bytes_written rather than resetting it.
  progress.bytes_written = 10;

  ASSERT_TRUE(install_java_runtime(progress, folders.context(server)).ok());
  EXPECT_EQ(contents(folders.runtime_dir / "release"),
            std::string(files.at("release").first.size(), '*'));
  EXPECT_EQ(contents(folders.runtime_dir / "lib" / "modules"), files.at("lib/modules").first);
  EXPECT_EQ(contents(folders.runtime_dir / window_java), files.at(window_java).first);
  // Skipped files still count in done and total; only bytes_written leaves them out.
  EXPECT_EQ(progress.done, files.size());
  EXPECT_EQ(progress.total, files.size());
  // Worked: 10, plus the window program (absent, so copied), plus lib/modules (5 bytes against
  // 5000, so copied); every other file matches its source's length and adds nothing.
  EXPECT_EQ(progress.bytes_written,
            10 + files.at(window_java).first.size() + files.at("lib/modules").first.size());
}

TEST(JavaRuntime, FailedCopyEndsTheStepWithoutJavaOrDownload) {
  VELKA_SKIP_WITHOUT_LINKS();
  Folders folders;
  RuntimeServer server;
  server.put_index();
  write_runtime(folders.candidate, sample_runtime());
  // A dangling link in the candidate makes the copy fail at lib/broken, while an index is ready in
  // case install wrongly fell back to downloading.
  test::make_link(folders.root.path() / "gone", folders.candidate / "lib" / "broken");
  InstallProgress progress;

  const Status result = install_java_runtime(progress, folders.context(server));
  ASSERT_FALSE(result.ok());
  EXPECT_TRUE(starts_with(result.error(),
                          "copy " + (folders.candidate / "lib" / "broken").string() + ": "));
  // Because the window program is copied last, it was never reached, so the failed runtime does
  // not look present next time.
  EXPECT_FALSE(fs::exists(folders.runtime_dir / window_java));
  EXPECT_TRUE(server.requests().empty()) << "a failed copy does not fall back to the download";
  EXPECT_FALSE(fs::exists(archive_of(folders.runtime_dir)));
}

TEST(JavaRuntime, CancelStopsTheCopy) {
  Folders folders;
  RuntimeServer server;
  write_runtime(folders.candidate, sample_runtime());
  InstallProgress progress;
  // Cancelling before the call stops install before the runtime folder is even created.
  progress.cancel = true;

  const Status result = install_java_runtime(progress, folders.context(server));
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(), "cancelled");
  EXPECT_FALSE(fs::exists(folders.runtime_dir));
  EXPECT_EQ(progress.done, 0u);
  EXPECT_TRUE(server.requests().empty());
}

TEST(JavaRuntime, DownloadsThroughTheIndexAndManifest) {
  // Without an official folder, and with one that holds no runtime.
  for (const bool with_official : {false, true}) {
    Folders folders;
    InstallProgress progress;
    // The server gets the progress so it can record which stage install had set when it asked for
    // the index.
    RuntimeServer server(&progress);
    server.put_index();
    // An official folder with files but no Java does not count as a runtime, so install still
    // downloads.
    if (with_official) write_file(folders.candidate / "lib" / "modules", "no java here");
    const std::string java = contents(fake_java);
    json manifest = {
        {"files",
         {{"bin", {{"type", "directory"}}},
          {window_java, server.file_entry("java", java, true)},
          {"bin/keytool", server.file_entry("keytool", "keytool program", true)},
          {"lib/modules", server.file_entry("modules", std::string(70000, 'm'), false)},
          {"lib/jfr", {{"type", "directory"}}},
          {"conf/net.properties", server.file_entry("net", "settings", false)},
          {"legal/LICENSE", {{"type", "link"}, {"target", "../../../../outside"}}},
          {"legal/COPYRIGHT", {{"type", "link"}, {"target", "LICENSE"}}},
          {"odd", {{"type", "socket"}}},
          {"not-an-object", 5}}}};
    // Where the console program is another file, it comes with the other files.
    const bool separate_console = console_java != window_java;
    if (separate_console) {
      manifest["files"][console_java] = server.file_entry("console-java", java, true);
    }
    server.put("/manifest.json", manifest.dump());

    const Status result = install_java_runtime(progress, folders.context(server, with_official));
    ASSERT_TRUE(result.ok()) << result.error();
    EXPECT_EQ(server.stage_at_index_request(), "Java runtime download");
    const fs::path& runtime = folders.runtime_dir;
    EXPECT_EQ(contents(runtime / window_java), java);
    EXPECT_EQ(contents(runtime / console_java), java);
    EXPECT_EQ(contents(runtime / "conf" / "net.properties"), "settings");
    EXPECT_TRUE(fs::is_directory(runtime / "lib" / "jfr"));
    if (!test::case_left_out("the files' run bits", test::posix_modes_unavailable_reason())) {
      EXPECT_TRUE(has_run_bit(runtime / window_java));
      EXPECT_TRUE(has_run_bit(runtime / "bin" / "keytool"));
      EXPECT_FALSE(has_run_bit(runtime / "lib" / "modules"));
      EXPECT_FALSE(has_run_bit(runtime / "conf" / "net.properties"));
    }
    // symlink_status checks the link itself, so even a dangling link would count as existing.
    EXPECT_FALSE(fs::exists(fs::symlink_status(runtime / "legal" / "LICENSE")));
    EXPECT_FALSE(fs::exists(fs::symlink_status(runtime / "legal" / "COPYRIGHT")));
    EXPECT_FALSE(fs::exists(runtime / "odd"));
    EXPECT_FALSE(fs::exists(folders.root.path() / "outside"));

    const std::vector<std::string> requests = server.requests();
    // Index, manifest, then one request per file entry (four, or five with a separate console
    // program); the lzma addresses are never requested.
    ASSERT_EQ(requests.size(), separate_console ? 7u : 6u);
    EXPECT_EQ(requests[0], "/index.json");
    EXPECT_EQ(requests[1], "/manifest.json");
    EXPECT_EQ(requests.back(), "/f/java") << window_java << " comes in the last batch";
    // total covers only the last batch, which holds the window program alone.
    EXPECT_EQ(progress.total, 1u) << window_java << " alone in its batch";
    EXPECT_EQ(progress.bytes_written,
              java.size() + 15 + 70000 + 8 + (separate_console ? java.size() : 0));
    EXPECT_EQ(contents(archive_of(runtime)), "-Xshare:dump\n") << "the downloaded java can run";
  }
}

TEST(JavaRuntime, ManifestPathsThatLeaveTheRuntimeAreRefused) {
  test::TempDir outside;
  const std::vector<std::string> keys = {
      "../escape",
      "bin/../../escape",
      "lib/./../../../escape",
      (outside.path() / "escape").string(),
      "..",
      ".",
      "",
  };
  for (const std::string& key : keys) {
    for (const char* type : {"file", "directory"}) {
      // The directory type is not tried for "." and the empty key; both are tried only as files.
      if (std::string(type) == "directory" && (key == "." || key.empty())) continue;
      Folders folders;
      RuntimeServer server;
      server.put_index();
      json entry = server.file_entry("escape", "written outside", false);
      entry["type"] = type;
      const json manifest = {{"files",
                              {{"bin/java", server.file_entry("java", contents(fake_java), true)},
                               {"lib", {{"type", "directory"}}},
                               {key, entry}}}};
      server.put("/manifest.json", manifest.dump());
      InstallProgress progress;

      // No official folder, so the manifest is the only source and its bad path must stop install.
      const Status result = install_java_runtime(progress, folders.context(server, false));
      ASSERT_FALSE(result.ok()) << type << " " << key;
      EXPECT_EQ(result.error(), "unsafe path in Java runtime manifest: " + key);
      // The path check runs before anything is written: the runtime folder is never created and no
      // target outside it appears.
      EXPECT_FALSE(fs::exists(folders.runtime_dir)) << "nothing is written: " << key;
      EXPECT_FALSE(fs::exists(folders.root.path() / "data" / "escape")) << key;
      EXPECT_FALSE(fs::exists(folders.root.path() / "escape")) << key;
      EXPECT_FALSE(fs::exists(outside.path() / "escape")) << key;
      // Only the index and the manifest are fetched, so refusal comes before any file download,
      // bin/java included.
      EXPECT_EQ(server.requests().size(), 2u) << "no file is fetched: " << key;
    }
  }
}

TEST(JavaRuntime, ProgramsWithoutAChecksumAreRefused) {
  for (const std::string key : {"bin/java", "bin/keytool"}) {
    Folders folders;
    RuntimeServer server;
    server.put_index();
    json java = server.file_entry("java", contents(fake_java), true);
    json tool = server.file_entry("keytool", "tool", true);
    (key == "bin/java" ? java : tool)["downloads"]["raw"].erase("sha1");
    server.put("/manifest.json",
               json{{"files", {{"bin/java", java}, {"bin/keytool", tool}}}}.dump());
    InstallProgress progress;

    const Status result = install_java_runtime(progress, folders.context(server, false));
    ASSERT_FALSE(result.ok()) << key;
    // The error names the manifest key of the program that lacks a checksum, and that program is
    // not written.
    EXPECT_EQ(result.error(), "no SHA-1 for the program " + key + " in the Java runtime manifest");
    EXPECT_FALSE(fs::exists(folders.runtime_dir / key));
  }
}

TEST(JavaRuntime, DownloadFailuresGiveTheirTexts) {
  struct Case {
    std::string name;
    std::optional<std::string> index;  // none: the index address answers 404
    std::string manifest;
    std::string error;  // the start of the error text
  };
  // One server serves every case; each case replaces the index and manifest bodies before running.
  RuntimeServer server;
  const auto index_with = [](const json& releases) {
    return json{{"linux", {{"java-runtime-epsilon", releases}}}}.dump();
  };
  const auto index_to = [&](const std::string& path) {
    return index_with(json::array({{{"manifest", {{"url", server.url(path)}}}}}));
  };
  const std::string good_index = index_to("/manifest.json");
  json wrong_hash = server.file_entry("java", contents(fake_java), true);
  // Size stays right while the hash is wrong, so only the SHA-1 check can reject it.
  wrong_hash["downloads"]["raw"]["sha1"] = sha1_of("something else");
  const std::vector<Case> cases = {
      {"index missing", std::nullopt, "{}", server.url("/no-index.json") + ": status code 404"},
      {"index not JSON", "<html>", "{}", "[json.exception.parse_error"},
      {"no platform", json{{"windows-x64", json::object()}}.dump(), "{}",
       "Java runtime manifest not found"},
      {"index not an object", "[1, 2]", "{}", "Java runtime manifest not found"},
      {"empty list", index_with(json::array()), "{}", "Java runtime manifest not found"},
      {"list not a list", index_with(json::object()), "{}", "Java runtime manifest not found"},
      {"no manifest", index_with(json::array({json::object()})), "{}",
       "Java runtime manifest not found"},
      {"url not text", index_with(json::array({{{"manifest", {{"url", 5}}}}})), "{}",
       "Java runtime manifest not found"},
      {"manifest missing", index_to("/no-manifest.json"), "{}",
       server.url("/no-manifest.json") + ": status code 404"},
      {"manifest not JSON", good_index, "{", "[json.exception.parse_error"},
      {"no files", good_index, "{}", "bad Java runtime manifest"},
      {"files not an object", good_index, json{{"files", json::array()}}.dump(),
       "bad Java runtime manifest"},
      {"no java listed", good_index,
       json{{"files", {{"release", server.file_entry("release", "JAVA_VERSION=25", false)}}}}
           .dump(),
       "Java runtime did not install"},
      {"java listed as a folder", good_index,
       json{{"files", {{"bin/java", {{"type", "directory"}}}}}}.dump(),
       "Java runtime did not install"},
      {"java fails its check", good_index, json{{"files", {{"bin/java", wrong_hash}}}}.dump(),
       "download failed: hash mismatch for "},
  };
  for (const Case& test : cases) {
    Folders folders;
    JavaRuntimeContext context = folders.context(server, false);
    if (test.index) {
      server.put("/index.json", *test.index);
    } else {
      // Points install at a path the server has no body for.
      context.index_url = server.url("/no-index.json");
    }
    server.put("/manifest.json", test.manifest);
    InstallProgress progress;

    const Status result = install_java_runtime(progress, context);
    ASSERT_FALSE(result.ok()) << test.name;
    EXPECT_TRUE(starts_with(result.error(), test.error)) << test.name;
    // After any of these failures no Java program and no archive may be left behind.
    EXPECT_FALSE(fs::is_regular_file(javaw_path(folders.runtime_dir))) << test.name;
    EXPECT_FALSE(fs::exists(archive_of(folders.runtime_dir))) << test.name;
  }
}

TEST(JavaRuntime, ClassDataArchiveIsMadeOnceWhenMissing) {
  test::TempDir dir;
  const fs::path runtime = dir.path() / "jre";
  InstallProgress progress;

  // With no runtime folder there is nothing to run, so the stage stays empty and no archive
  // appears.
  ensure_class_data_archive(progress, runtime);
  EXPECT_EQ(progress.stage(), "") << "no runtime: nothing to run";
  EXPECT_FALSE(fs::exists(archive_of(runtime)));

  write_runtime(runtime, java_programs());
  ensure_class_data_archive(progress, runtime);
  EXPECT_EQ(progress.stage(), "Java class data archive");
  EXPECT_EQ(contents(archive_of(runtime)), "-Xshare:dump\n") << "run once with the one argument";

  // Setting a stage first proves the third call leaves it alone once the archive exists.
  progress.set_stage("before");
  ensure_class_data_archive(progress, runtime);
  EXPECT_EQ(contents(archive_of(runtime)), "-Xshare:dump\n") << "not run again";
  EXPECT_EQ(progress.stage(), "before");
}

TEST(JavaRuntime, ArchiveProgramThatFailsIsIgnored) {
  // A program that exits 3, one without a run bit, and a text that is no script: each fails to
  // make the archive.
  const std::vector<std::pair<std::string, fs::perms>> programs = {
      {"#!/bin/sh\nexit 3\n", fs::perms(0755)},
      {"#!/bin/sh\nexit 0\n", fs::perms(0644)},
      {"not a program at all", fs::perms(0755)},
  };
  for (const auto& [program, mode] : programs) {
    Folders folders;
    RuntimeServer server;
    write_file(javaw_path(folders.runtime_dir), program, mode);
    InstallProgress progress;
    // A file at the window program's path is enough for the runtime to count as present, so
    // install succeeds without the index and ignores the archive program's failure.
    EXPECT_TRUE(install_java_runtime(progress, folders.context(server)).ok()) << program;
    EXPECT_FALSE(fs::exists(archive_of(folders.runtime_dir))) << program;
  }
}

TEST(JavaRuntime, RealIndexGivesEachPlatformsManifest) {
  const fs::path file = realworld_dir / "java-runtime-all.json";
  REQUIRE_REALWORLD_FILE(file);
  const json index = json::parse(contents(file));
  const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
      {"linux",
       "https://piston-meta.mojang.com/v1/packages/ccf325ef8f5be596cf8229fd349298d8a74d2388/"
       "manifest.json"},
      {"windows-x64",
       "https://piston-meta.mojang.com/v1/packages/b374544c680d965fb5535977d7cb04c6befe1930/"
       "manifest.json"},
      {"linux-i386", std::nullopt},
      {"gamecore", std::nullopt},
      {"solaris", std::nullopt},
  };
  for (const auto& [platform, url] : cases) {
    // Two platforms must yield their listed URLs; the other three must give the not-found error.
    const Result<std::string> found = runtime_manifest_url(index, platform);
    if (url) {
      ASSERT_TRUE(found.ok()) << platform << ": " << found.error();
      EXPECT_EQ(*found, *url);
    } else {
      ASSERT_FALSE(found.ok()) << platform;
      EXPECT_EQ(found.error(), "Java runtime manifest not found");
    }
  }
}

// What the real manifest excerpt says of bin/java.
void expect_real_java_entry(const DownloadItem& java, const fs::path& runtime) {
  // The path is placed below the given runtime folder; size, sha1 and URL come from the excerpt
  // unchanged.
  EXPECT_EQ(java.path, runtime / "bin" / "java");
  EXPECT_EQ(java.size, 12328u);
  EXPECT_EQ(java.sha1, "a34ef485e0f2a5250d1213f8e596b4a343efbec8");
  EXPECT_EQ(
      java.url,
      "https://piston-data.mojang.com/v1/objects/a34ef485e0f2a5250d1213f8e596b4a343efbec8/java");
  // A downloaded item has no copy source and keeps the manifest's executable flag.
  EXPECT_FALSE(java.copy_from.has_value());
  EXPECT_TRUE(java.executable);
}

TEST(JavaRuntime, RealManifestExcerptGivesFoldersAndFiles) {
  const fs::path file = realworld_dir / "java-runtime-manifest-excerpt.json";
  REQUIRE_REALWORLD_FILE(file);
  const fs::path runtime = "/data/runtime/jre";
  // runtime_plan splits a manifest into the window program (java), the other files and the
  // folders, all placed below the runtime path.
  const Result<RuntimePlan> plan = runtime_plan(json::parse(contents(file)), runtime);
  ASSERT_TRUE(plan.ok()) << plan.error();

  // The excerpt is the Linux runtime's, whose bin/java is the program the game runs on
  // there; elsewhere it is one file among the rest.
  std::vector<fs::path> other_files = {runtime / "bin/jar", runtime / "bin/jarsigner",
                                       runtime / "bin/javac", runtime / "bin/javadoc",
                                       runtime / "bin/javap"};
  if (window_java != "bin/java") {
    EXPECT_FALSE(plan->java.has_value());
    // When bin/java is not the window program it joins the other files at the manifest's position,
    // after bin/jarsigner and before bin/javac.
    other_files.insert(other_files.begin() + 2, runtime / "bin/java");
  } else {
    ASSERT_TRUE(plan->java.has_value());
    expect_real_java_entry(*plan->java, runtime);
  }

  std::vector<fs::path> files;
  for (const DownloadItem& entry : plan->files) {
    files.push_back(entry.path);
    // Every file in the excerpt is marked executable, so every plan entry must be too.
    EXPECT_TRUE(entry.executable) << entry.path;
  }
  EXPECT_EQ(files, other_files);
  // Folders keep the manifest's order, nested ones included, and none of them is a file.
  EXPECT_EQ(plan->folders,
            (std::vector<fs::path>{runtime / "bin", runtime / "conf", runtime / "conf/management",
                                   runtime / "conf/sdp", runtime / "conf/security",
                                   runtime / "conf/security/policy"}));
}

}  // namespace
}  // namespace velka
