// What the fetcher checks beyond size and SHA-1: the zip form of a Java archive that comes
// without a SHA-1, and the run bits of a program, both before the file is moved into place.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <cstdint>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "harness/http_server.h"
#include "harness/loopback_listener.h"
#include "harness/system_values.h"
#include "harness/temp_dir.h"
#include "harness/whole_file.h"
#include "install/fetcher.h"
#include "tools/make_install_fixture.h"

namespace velka {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const FetchOptions quick_retries{.attempt_waits = {1ms, 1ms}};

std::string contents(const fs::path& path) {
  return read_whole_file(path).value_or("<missing>");
}

void write_file(const fs::path& path, std::string_view text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// Answers every connection with a 200 whose body has no announced length and ends when the
// server closes the connection, as an HTTP/1.0 server does: the client cannot tell a body
// cut short from a whole one.
class CloseDelimitedServer {
 public:
  explicit CloseDelimitedServer(std::string body)
      : body_(std::move(body)), thread_([this] { answer_all(); }) {}
  ~CloseDelimitedServer() {
    listener_.stop_accepting();
    thread_.join();
  }
  CloseDelimitedServer(const CloseDelimitedServer&) = delete;
  CloseDelimitedServer& operator=(const CloseDelimitedServer&) = delete;

  std::string url() const { return listener_.base_url() + "/file.jar"; }

 private:
  void answer_all() {
    const std::string reply = "HTTP/1.0 200 OK\r\nConnection: close\r\n\r\n" + body_;
    while (listener_.answer_next(reply)) {
    }
  }

  test::LoopbackListener listener_;
  std::string body_;
  std::thread thread_;  // last: it starts once the rest is made
};

const std::string whole_jar = test::stored_zip("a/Main.class", std::string(3000, 'c'));

// Serves `whole_jar` at /loader.jar and counts the requests.
struct JarServer {
  JarServer() {
    http.server().Get("/loader.jar", [this](const httplib::Request&, httplib::Response& response) {
      ++requests;
      response.set_content(whole_jar, "application/java-archive");
    });
  }
  std::string url() const { return http.base_url() + "/loader.jar"; }

  std::atomic<int> requests = 0;
  test::HttpServer http;  // last: it stops before the rest goes
};

// Each value in as many bytes as it says, least significant first.
std::string little_endian(std::initializer_list<std::pair<std::uint64_t, int>> fields) {
  std::string bytes;
  for (const auto& [value, count] : fields) {
    for (int i = 0; i < count; ++i) bytes += static_cast<char>(value >> (8 * i) & 0xFF);
  }
  return bytes;
}

// The end of a zip64 archive whose central directory begins at `directory_at`: the directory
// (one stored entry "a", its local header at offset 0), the zip64 end record and its locator,
// and an end record whose fields all defer to them.
std::string zip64_ending(std::uint64_t directory_at) {
  const std::string directory =
      little_endian({{0x02014b50, 4}, {45, 2}, {45, 2}, {0, 2}, {0, 2}, {0, 2}, {0x21, 2},
                     {0, 4}, {0, 4}, {0, 4}, {1, 2}, {0, 2}, {0, 2}, {0, 2}, {0, 2}, {0, 4},
                     {0, 4}}) +
      "a";
  const std::uint64_t record_at = directory_at + directory.size();
  return directory +
         little_endian({{0x06064b50, 4}, {44, 8}, {45, 2}, {45, 2}, {0, 4}, {0, 4}, {1, 8},
                        {1, 8}, {directory.size(), 8}, {directory_at, 8}}) +
         little_endian({{0x07064b50, 4}, {0, 4}, {record_at, 8}, {1, 4}}) +
         little_endian({{0x06054b50, 4}, {0, 2}, {0, 2}, {0xFFFF, 2}, {0xFFFF, 2},
                        {0xFFFFFFFF, 4}, {0xFFFFFFFF, 4}, {0, 2}});
}

DownloadItem unverified(const fs::path& path, std::string url) {
  return DownloadItem{std::nullopt, path, std::nullopt, std::nullopt, std::move(url)};
}

TEST(FetcherChecks, JavaArchiveWithoutSha1MustBeAZipArchive) {
  std::string with_junk_after = whole_jar + "trailing";
  struct Case {
    std::string name;
    std::string body;
    std::string reason;  // empty: accepted
  };
  const std::vector<Case> cases = {
      {"a whole archive", whole_jar, ""},
      {"an error page", "<html><body>502 Bad Gateway</body></html>",
       "no end of central directory record"},
      {"the first half of an archive", whole_jar.substr(0, whole_jar.size() / 2),
       "no end of central directory record"},
      {"an archive without its first bytes", whole_jar.substr(100),
       "the central directory does not end where the end record begins"},
      {"bytes after the end record", with_junk_after, "no end of central directory record"},
      {"empty", "", "too short for a zip archive"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::HttpServer http;
    http.server().Get("/loader.jar", [&c](const httplib::Request&, httplib::Response& response) {
      response.set_content(c.body, "application/java-archive");
    });
    test::TempDir dir;
    const fs::path path = dir.path() / "libraries" / "loader.jar";
    const std::string url = http.base_url() + "/loader.jar";
    InstallProgress progress;
    const Status result = fetch_all({unverified(path, url)}, progress, false, quick_retries);
    if (c.reason.empty()) {
      ASSERT_TRUE(result.ok()) << result.error();
      EXPECT_EQ(contents(path), c.body);
      continue;
    }
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), "download failed: not a zip archive: " + path.string() + " (" +
                                  c.reason + ") (" + url + ")");
    EXPECT_EQ(result.error_kind(), ErrorKind::invalid);
    EXPECT_FALSE(fs::exists(path));
    EXPECT_FALSE(fs::exists(part_path(path)));
  }
}

TEST(FetcherChecks, ArchiveCutShortByAClosedConnectionIsRefused) {
  for (const bool whole : {true, false}) {
    CloseDelimitedServer server(whole ? whole_jar : whole_jar.substr(0, whole_jar.size() - 10));
    test::TempDir dir;
    const fs::path path = dir.path() / "loader.jar";
    InstallProgress progress;
    const Status result =
        fetch_all({unverified(path, server.url())}, progress, false, quick_retries);
    EXPECT_EQ(result.ok(), whole) << (result.ok() ? "" : result.error());
    EXPECT_EQ(fs::exists(path), whole);
  }
}

// Only Java archives are judged by their form: other files without a SHA-1 take any body.
TEST(FetcherChecks, OtherFilesWithoutSha1TakeAnyBody) {
  CloseDelimitedServer server("<html>not a file</html>");
  test::TempDir dir;
  const fs::path path = dir.path() / "notes.txt";
  InstallProgress progress;
  ASSERT_TRUE(fetch_all({unverified(path, server.url())}, progress, false, quick_retries).ok());
  EXPECT_EQ(contents(path), "<html>not a file</html>");
}

// A copy source is judged like a download; a broken one gives way to the download.
TEST(FetcherChecks, BrokenArchiveFromTheOfficialFolderIsDownloadedInstead) {
  JarServer server;
  test::TempDir dir;
  DownloadItem item = unverified(dir.path() / "game" / "loader.jar", server.url());
  item.copy_from = dir.path() / "official" / "loader.jar";
  write_file(*item.copy_from, whole_jar.substr(0, 200));
  InstallProgress progress;
  ASSERT_TRUE(fetch_all({item}, progress, false, quick_retries).ok());
  EXPECT_EQ(contents(item.path), whole_jar);
  EXPECT_EQ(server.requests, 1);
}

// A normal check takes a present archive on its presence; a deep one also reads its form
// and fetches a broken one again.
TEST(FetcherChecks, DeepCheckFetchesABrokenArchiveInPlaceAgain) {
  for (const bool broken : {false, true}) {
    JarServer server;
    test::TempDir dir;
    const DownloadItem item = unverified(dir.path() / "loader.jar", server.url());
    const std::string in_place = broken ? "<html>error</html>" : whole_jar;
    write_file(item.path, in_place);
    for (const bool deep : {false, true}) {
      InstallProgress progress;
      ASSERT_TRUE(fetch_all({item}, progress, deep, quick_retries).ok());
      const bool fetched = deep && broken;
      EXPECT_EQ(contents(item.path), fetched ? whole_jar : in_place) << broken << deep;
      EXPECT_EQ(server.requests, fetched ? 1 : 0) << broken << deep;
    }
  }
}

// A program is given its run bits before it is moved into place, downloaded or copied; any
// other file keeps the mode it was created or copied with.
TEST(FetcherChecks, ProgramsArriveWithTheirRunBits) {
  const std::string program = "#!/bin/sh\nexit 0\n";
  test::HttpServer http;
  http.server().Get("/program", [&](const httplib::Request&, httplib::Response& response) {
    response.set_content(program, "application/octet-stream");
  });
  const bool modes =
      !test::case_left_out("the files' run bits", test::posix_modes_unavailable_reason());
  for (const bool by_copy : {false, true}) {
    for (const bool executable : {true, false}) {
      SCOPED_TRACE(std::string(by_copy ? "copy" : "download") + (executable ? " program" : ""));
      test::TempDir dir;
      DownloadItem item = unverified(dir.path() / "bin" / "java", http.base_url() + "/program");
      item.size = program.size();
      item.executable = executable;
      if (by_copy) {
        item.copy_from = dir.path() / "official" / "java";
        write_file(*item.copy_from, program);
        fs::permissions(*item.copy_from, fs::perms(0644));
      }
      InstallProgress progress;
      ASSERT_TRUE(fetch_all({item}, progress, false, quick_retries).ok());
      EXPECT_EQ(contents(item.path), program);
      if (!modes) continue;
      const fs::perms mode = fs::status(item.path).permissions();
      EXPECT_EQ(mode & fs::perms::owner_exec, executable ? fs::perms::owner_exec : fs::perms::none);
      // As `chmod +x` under the umask: an execute bit beside each read bit.
      for (const auto& [read, run] : {std::pair{fs::perms::group_read, fs::perms::group_exec},
                                      std::pair{fs::perms::others_read, fs::perms::others_exec}}) {
        const bool readable = (mode & read) != fs::perms::none;
        EXPECT_EQ((mode & run) != fs::perms::none, executable && readable);
      }
    }
  }
}

// An archive past 4 GiB, most of it a hole the file system need not store, is read at 64-bit
// offsets: a deep check takes it as whole and fetches nothing.
TEST(FetcherChecks, DeepCheckReadsTheFormOfAnArchivePastFourGiB) {
  JarServer server;
  test::TempDir dir;
  const DownloadItem item = unverified(dir.path() / "large.jar", server.url());
  constexpr std::uint64_t directory_at = std::uint64_t{5} << 30;
  write_file(item.path, "");
  fs::resize_file(item.path, directory_at);
  std::ofstream(item.path, std::ios::binary | std::ios::app) << zip64_ending(directory_at);
  const std::uintmax_t size = fs::file_size(item.path);
  ASSERT_GT(size, directory_at);
  InstallProgress progress;
  const Status checked = fetch_all({item}, progress, true, quick_retries);
  ASSERT_TRUE(checked.ok()) << checked.error();
  EXPECT_EQ(server.requests, 0) << "taken as broken and fetched again";
  EXPECT_EQ(fs::file_size(item.path), size);
}

}  // namespace
}  // namespace velka
