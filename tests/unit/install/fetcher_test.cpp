/*
 * Tests `fetch_all` and its steps (`part_path`, `is_present`, `copy_local_source`,
 * `download_item`) against local HTTP servers that count their requests, so each test can tell
 * whether a file was downloaded, copied or left alone. A file is fetched into a ".part" file
 * beside its destination, checked against its expected size and SHA-1, and retried with waits
 * between attempts. It reaches its destination only once it is whole. `InstallProgress` carries
 * the item counts, the bytes written and the cancel flag across these calls, and the tests also
 * pin down worker limits and repeated destinations.
 */
#include "install/fetcher.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "harness/http_server.h"
#include "harness/links.h"
#include "harness/system_values.h"
#include "harness/temp_dir.h"
#include "harness/whole_file.h"
#include "install/fetcher_steps.h"
#include "net/http_agent.h"
#include "unit/net/silent_port.h"
#include "util/sha1.h"

namespace velka {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Two waits between attempts; at 1 ms each they keep the retry cases fast.
const FetchOptions quick_retries{.attempt_waits = {1ms, 1ms}};

// Hex SHA-1 of `text` from the streaming digest, used as the expected hash of an item.
std::string sha1_of(std::string_view text) {
  Sha1 digest;
  digest.update(text);
  return digest.finish();
}

void write_file(const fs::path& path, std::string_view text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

std::string contents(const fs::path& path) {
  return read_whole_file(path).value_or("<missing>");
}

// Every leftover ".part" file anywhere below `folder`; tests expect none after success or failure
// alike.
std::vector<fs::path> part_files_below(const fs::path& folder) {
  std::vector<fs::path> parts;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.path().extension() == ".part") parts.push_back(entry.path());
  }
  return parts;
}

// Serves files by name under /f/ and counts the requests for each name; unknown names
// are 404. The HTTP server is the last member, so it stops before the rest goes.
class FileServer {
 public:
  FileServer() {
    http_.server().Get("/f/(.*)",
                       [this](const httplib::Request& request, httplib::Response& response) {
                         // `matches[1]` is the regex capture: the name after "/f/".
                         serve(request.matches[1], response);
                       });
  }
  void put(const std::string& name, std::string content) {
    const std::lock_guard lock(mutex_);
    files_[name] = std::move(content);
  }
  std::string url(const std::string& name) const { return http_.base_url() + "/f/" + name; }
  int requests(const std::string& name) {
    const std::lock_guard lock(mutex_);
    // `operator[]` inserts 0 for a name never asked for, so the count of an unrequested name reads
    // 0.
    return requests_[name];
  }
  httplib::Server& server() { return http_.server(); }
  std::string base_url() const { return http_.base_url(); }

 private:
  void serve(const std::string& name, httplib::Response& response) {
    const std::lock_guard lock(mutex_);
    ++requests_[name];
    const auto found = files_.find(name);
    if (found == files_.end()) {
      response.status = 404;
      return;
    }
    response.set_content(found->second, "application/octet-stream");
  }

  // Guards both maps, which the server's handler threads and the test thread touch at the same
  // time.
  std::mutex mutex_;
  std::map<std::string, std::string> files_;
  std::map<std::string, int> requests_;
  test::HttpServer http_;
};

// An item whose expected size and SHA-1 are those of `content`, so any other body from `url` is
// refused.
DownloadItem verified_item(const fs::path& path, std::string_view content, std::string url) {
  return DownloadItem{content.size(), path, sha1_of(content), std::nullopt, std::move(url)};
}

TEST(Fetcher, PartPathAppendsToTheFullName) {
  // ".part" is appended to the whole file name, never swapped for the extension: "b-1.0.jar"
  // becomes "b-1.0.jar.part", and a name without an extension gets it as well.
  EXPECT_EQ(part_path("libraries/a/b-1.0.jar"), fs::path("libraries/a/b-1.0.jar.part"));
  EXPECT_EQ(part_path("assets/objects/ab/ab12"), fs::path("assets/objects/ab/ab12.part"));
}

TEST(Fetcher, PresenceTestWantsARegularFileOfTheExpectedSize) {
  test::TempDir dir;
  const fs::path file = dir.path() / "file.bin";
  write_file(file, "12345");
  write_file(dir.path() / "empty", "");
  fs::create_directory(dir.path() / "folder");
  // Only a regular file counts as present: a directory does not, and neither does a link, even to
  // a file of the right size. An empty file of expected size 0 does count.
  std::vector<std::tuple<std::string, fs::path, std::optional<std::uint64_t>, bool>> cases = {
      {"right size", file, 5, true},
      {"size unknown", file, std::nullopt, true},
      {"wrong size", file, 4, false},
      {"empty file of size 0", dir.path() / "empty", 0, true},
      {"missing", dir.path() / "missing", std::nullopt, false},
      {"folder", dir.path() / "folder", std::nullopt, false},
  };
  // The link case is added only where the harness can make links.
  if (!test::case_needs_missing_links("symbolic link to a good file")) {
    test::make_link(file, dir.path() / "link");
    cases.emplace_back("symbolic link to a good file", dir.path() / "link", 5, false);
  }
  for (const auto& [name, path, size, present] : cases)
    EXPECT_EQ(is_present(path, size), present) << name;
}

TEST(Fetcher, EmptyBatchSucceedsAndResetsTheCounts) {
  InstallProgress progress;
  // The counts start nonzero so that the test shows an empty batch resets them to 0.
  progress.done = 7;
  progress.total = 9;
  EXPECT_TRUE(fetch_all({}, progress, false).ok());
  EXPECT_EQ(progress.done, 0u);
  EXPECT_EQ(progress.total, 0u);
}

TEST(Fetcher, PresentFileIsTakenOnItsSizeUnlessTheCheckIsDeep) {
  const std::string good = "good content";
  // It has the same length as `good`, so a check on size alone cannot tell the two apart.
  const std::string stale = "bad! content";  // same length
  struct Case {
    std::string name;
    std::string on_disk;
    bool deep;
    std::string expected_sha1;
    int downloads;
  };
  // With stale bytes on disk, a shallow check keeps them with no request, while a deep one sees
  // the hash differ and downloads once. A deep check on the good bytes, given an upper-case
  // digest, still matches and fetches nothing.
  const std::vector<Case> cases = {
      {"shallow trusts the size", stale, false, sha1_of(good), 0},
      {"deep compares the hash", stale, true, sha1_of(good), 1},
      {"deep ignores letter case", good, true,
       [&] {
         std::string upper = sha1_of(good);
         std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
         return upper;
       }(),
       0},
  };
  for (const Case& c : cases) {
    FileServer server;
    server.put("file", good);
    test::TempDir dir;
    const fs::path path = dir.path() / "file.bin";
    write_file(path, c.on_disk);
    InstallProgress progress;
    const DownloadItem item{good.size(), path, c.expected_sha1, std::nullopt, server.url("file")};
    const Status result = fetch_all({item}, progress, c.deep);
    ASSERT_TRUE(result.ok()) << c.name << ": " << result.error();
    EXPECT_EQ(server.requests("file"), c.downloads) << c.name;
    EXPECT_EQ(contents(path), c.downloads ? good : c.on_disk) << c.name;
    // Only bytes actually written count: 12 for a download and 0 when the file is kept.
    EXPECT_EQ(progress.bytes_written, c.downloads ? good.size() : 0u) << c.name;
    // The item counts as done whether it was kept or fetched.
    EXPECT_EQ(progress.done, 1u) << c.name;
  }
}

TEST(Fetcher, CopySourceIsVerifiedAndABadOneFallsBackToOneDownload) {
  const std::string good = "jar bytes";
  // "jar BYTES" passes the size check and fails the hash; "jar bytes!" fails on size. Each bad
  // copy source leads to exactly one download.
  const std::vector<std::tuple<std::string, std::string, int>> cases = {
      {"good copy", good, 0},
      {"same length, other bytes", "jar BYTES", 1},
      {"other length", "jar bytes!", 1},
  };
  for (const auto& [name, source_content, downloads] : cases) {
    FileServer server;
    server.put("jar", good);
    test::TempDir dir;
    const fs::path source = dir.path() / "official" / "a.jar";
    write_file(source, source_content);
    DownloadItem item = verified_item(dir.path() / "game" / "a.jar", good, server.url("jar"));
    item.copy_from = source;
    InstallProgress progress;
    const Status result = fetch_all({item}, progress, false);
    ASSERT_TRUE(result.ok()) << name << ": " << result.error();
    EXPECT_EQ(server.requests("jar"), downloads) << name;
    EXPECT_EQ(contents(item.path), good) << name;
    // Copied bytes count too: 9 bytes of "jar bytes" in every case, whether copied or downloaded.
    EXPECT_EQ(progress.bytes_written, good.size()) << name;
    EXPECT_TRUE(part_files_below(dir.path()).empty()) << name;
  }
}

// A link planted where the part file goes must be replaced, never written through, for
// downloads and for copies alike.
TEST(Fetcher, LinkAtThePartPathIsNeverWrittenThrough) {
  VELKA_SKIP_WITHOUT_LINKS();
  const std::string good = "jar bytes";
  for (const bool by_copy : {false, true}) {
    FileServer server;
    server.put("jar", good);
    test::TempDir dir;
    const fs::path outside = dir.path() / "outside.txt";
    write_file(outside, "keep me");
    DownloadItem item = verified_item(dir.path() / "game" / "a.jar", good, server.url("jar"));
    if (by_copy) {
      item.copy_from = dir.path() / "official" / "a.jar";
      write_file(*item.copy_from, good);
    }
    fs::create_directories(item.path.parent_path());
    // The part path is made a link to a file outside the game folder before the batch runs.
    test::make_link(outside, part_path(item.path));
    InstallProgress progress;
    const Status result = fetch_all({item}, progress, false);
    ASSERT_TRUE(result.ok()) << result.error();
    // The outside file keeps its text, so the link at the part path was replaced rather than
    // followed.
    EXPECT_EQ(contents(outside), "keep me") << (by_copy ? "copy" : "download");
    EXPECT_EQ(contents(item.path), good);
    EXPECT_FALSE(fs::is_symlink(item.path));
  }
}

TEST(Fetcher, CopyLocalSourceChecksWhatTheCallerKnows) {
  test::TempDir dir;
  const fs::path source = dir.path() / "source.bin";
  write_file(source, "abcd");
  // The source gets a run bit so the test can check that a copy keeps the source's mode.
  fs::permissions(source, fs::perms::owner_exec, fs::perm_options::add);
  const fs::path destination = dir.path() / "out" / "copy.bin";
  const std::string dest_text = destination.string();
  struct Case {
    std::string name;
    fs::path source;
    std::optional<std::uint64_t> size;
    std::optional<std::string> sha1;
    std::string error;  // empty: copied
  };
  const bool modes =
      !test::case_left_out("the copy's run bit", test::posix_modes_unavailable_reason());
  // Size errors read "(actual vs expected)", here 4 vs 3, and name the destination; only a missing
  // source is named by itself, after "copy".
  const std::vector<Case> cases = {
      {"missing source", dir.path() / "nope", std::nullopt, std::nullopt,
       "copy " + (dir.path() / "nope").string() + ": not found"},
      {"wrong size", source, 3, std::nullopt, "size mismatch for " + dest_text + " (4 vs 3)"},
      {"wrong hash", source, std::nullopt, sha1_of("abce"), "hash mismatch for " + dest_text},
      {"hash only", source, std::nullopt, sha1_of("abcd"), ""},
      {"size and hash", source, 4, sha1_of("abcd"), ""},
      {"neither", source, std::nullopt, std::nullopt, ""},
  };
  for (const Case& c : cases) {
    // Removed before each case, so a copy made by an earlier case cannot pass for this one.
    fs::remove(destination);
    const Result<std::uint64_t> copied = copy_local_source(c.source, destination, c.size, c.sha1);
    // No part file may be left, whether the copy succeeded or not.
    EXPECT_FALSE(fs::exists(part_path(destination))) << c.name;
    if (!c.error.empty()) {
      ASSERT_FALSE(copied.ok()) << c.name;
      EXPECT_EQ(copied.error(), c.error);
      EXPECT_FALSE(fs::exists(destination)) << c.name;
      continue;
    }
    ASSERT_TRUE(copied.ok()) << c.name << ": " << copied.error();
    EXPECT_EQ(*copied, 4u) << c.name;
    EXPECT_EQ(contents(destination), "abcd") << c.name;
    if (modes) {
      EXPECT_TRUE((fs::status(destination).permissions() & fs::perms::owner_exec) !=
                  fs::perms::none)
          << c.name << ": the copy keeps the run bit";
    }
  }
}

TEST(Fetcher, MissingFileIsTriedThreeTimesWithTheWaitsBetween) {
  FileServer server;
  test::TempDir dir;
  const std::string url = server.url("missing");
  const fs::path path = dir.path() / "lib" / "missing.jar";
  InstallProgress progress;
  // Three attempts with 100 ms and then 200 ms between them take at least 300 ms in all.
  const FetchOptions waits{.attempt_waits = {100ms, 200ms}};
  const auto start = std::chrono::steady_clock::now();
  const Status result =
      fetch_all({DownloadItem{3, path, std::nullopt, std::nullopt, url}}, progress, false, waits);
  const auto elapsed = std::chrono::steady_clock::now() - start;
  ASSERT_FALSE(result.ok());
  // The batch error is "download failed: ", then the last attempt's error (which here starts with
  // the URL), then the URL in parentheses.
  EXPECT_EQ(result.error(), "download failed: " + url + ": status code 404 (" + url + ")");
  EXPECT_EQ(server.requests("missing"), 3);
  EXPECT_GE(elapsed, 300ms);
  EXPECT_FALSE(fs::exists(path));
  EXPECT_TRUE(part_files_below(dir.path()).empty());
  // A failed item is not counted as done.
  EXPECT_EQ(progress.done, 0u);
}

// The shared agent would wait 90 s three times; the batch's own agent gives up sooner.
TEST(Fetcher, SilentServerFailsEachAttemptAfterTheAgentsReadSilence) {
  const test::SilentPort silent;
  // An agent that gives up after 1 s without data, so three attempts finish well within 10 s.
  const net::HttpAgent impatient(net::HttpAgentOptions{.read_silence = 1s});
  FetchOptions options = quick_retries;
  options.agent = impatient;
  test::TempDir dir;
  InstallProgress progress;
  const auto start = std::chrono::steady_clock::now();
  const Status result = fetch_all(
      {DownloadItem{std::nullopt, dir.path() / "file", std::nullopt, std::nullopt, silent.url()}},
      progress, false, options);
  ASSERT_FALSE(result.ok());
  EXPECT_TRUE(result.error().starts_with("download failed: ")) << result.error();
  EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
  EXPECT_TRUE(part_files_below(dir.path()).empty());
}

TEST(Fetcher, WrongDownloadIsRetriedThenRejectedAndTheOldFileStays) {
  const std::string served = "served bytes";
  struct Case {
    std::string name;
    std::optional<std::uint64_t> size;
    std::optional<std::string> sha1;
    std::string reason;  // the last attempt's error, without the destination
  };
  // "served bytes" is 12 bytes against an expected 13, so the error reads "(12 vs 13)".
  const std::vector<Case> cases = {
      {"size differs", served.size() + 1, std::nullopt, "size mismatch for {} (12 vs 13)"},
      {"hash differs", served.size(), sha1_of("other bytes!"), "hash mismatch for {}"},
  };
  for (const Case& c : cases) {
    FileServer server;
    server.put("file", served);
    test::TempDir dir;
    const fs::path path = dir.path() / "file.bin";
    write_file(path, "old");
    InstallProgress progress;
    const std::string url = server.url("file");
    const Status result = fetch_all({DownloadItem{c.size, path, c.sha1, std::nullopt, url}},
                                    progress, false, quick_retries);
    ASSERT_FALSE(result.ok()) << c.name;
    // `fmt::runtime` is needed because the case's text is not a compile-time format string; `{}`
    // becomes the destination.
    const std::string reason = fmt::format(fmt::runtime(c.reason), path.string());
    EXPECT_EQ(result.error(), "download failed: " + reason + " (" + url + ")");
    EXPECT_EQ(server.requests("file"), 3) << c.name;
    // The file already there ("old") survives three rejected attempts: a bad download never
    // replaces it.
    EXPECT_EQ(contents(path), "old") << c.name;
    EXPECT_TRUE(part_files_below(dir.path()).empty()) << c.name;
  }
}

// The first `short_replies` replies announce 1000 bytes and end after 500; later ones are whole.
void serve_short_then_whole(FileServer& server, int short_replies) {
  // The counter is shared so the handler, copied into the server, keeps it alive after this
  // function returns.
  auto served = std::make_shared<std::atomic<int>>(0);
  server.server().Get(
      "/cut", [served, short_replies](const httplib::Request&, httplib::Response& response) {
        // The post-increment makes requests 0 to `short_replies - 1` short. With 1, the first
        // attempt is cut and the second is whole.
        const bool cut = (*served)++ < short_replies;
        response.set_content_provider(1000, "application/octet-stream",
                                      [cut](std::size_t, std::size_t, httplib::DataSink& sink) {
                                        const std::string half(500, 'x');
                                        sink.write(half.data(), half.size());
                                        return !cut;  // false ends the connection
                                      });
      });
}

TEST(Fetcher, BodyShorterThanAnnouncedFailsTheAttemptEvenWithoutExpectedSize) {
  // One short reply: the retry succeeds with all 1000 bytes. Three short replies: every attempt is
  // cut, so the batch fails and leaves no file.
  for (const int short_replies : {1, 3}) {
    FileServer server;
    serve_short_then_whole(server, short_replies);
    test::TempDir dir;
    const fs::path path = dir.path() / "file.bin";
    InstallProgress progress;
    const std::string url = server.base_url() + "/cut";
    const Status result =
        fetch_all({DownloadItem{std::nullopt, path, std::nullopt, std::nullopt, url}}, progress,
                  false, quick_retries);
    EXPECT_TRUE(part_files_below(dir.path()).empty());
    if (short_replies == 3) {
      ASSERT_FALSE(result.ok());
      EXPECT_TRUE(result.error().starts_with("download failed: ")) << result.error();
      EXPECT_FALSE(fs::exists(path));
      continue;
    }
    ASSERT_TRUE(result.ok()) << result.error();
    EXPECT_EQ(contents(path), std::string(1000, 'x'));
  }
}

// Polls until `condition` holds, for at most a minute; whether it held.
bool eventually(const std::function<bool()>& condition) {
  // A fixed deadline a minute ahead; the condition is checked every 5 ms until then.
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(5ms);
  }
  return true;
}

// A body that never ends, in 16 KiB pieces, up to `safety_cap` bytes (past which it ends, so
// that a client with no limit still finishes). At each piece it notes the largest length of
// `watched` seen so far, and it counts the connections the client closed under it.
class EndlessBody {
 public:
  EndlessBody(FileServer& server, fs::path watched, std::uint64_t safety_cap)
      : seen_(std::make_shared<Seen>()) {
    // The handler keeps what it notes alive: the server may outlive this value.
    server.server().Get("/endless", [seen = seen_, watched, safety_cap](
                                        const httplib::Request&, httplib::Response& response) {
      response.set_chunked_content_provider(
          "application/octet-stream",
          [seen, watched, safety_cap](std::size_t offset, httplib::DataSink& sink) {
            // Noted before each piece, so the part file's length is measured after the client has
            // written the earlier pieces.
            seen->note_length(watched);
            // Past the cap the body ends normally, so a client with no limit still finishes.
            if (offset >= safety_cap) {
              sink.done();
              return true;
            }
            static const std::string piece(16 * 1024, 'e');
            // A failed write means the client closed the connection; that closing is what `closed`
            // counts.
            if (sink.write(piece.data(), piece.size())) return true;
            ++seen->closed;
            return false;
          });
    });
  }
  std::uint64_t largest_watched_length() const { return seen_->largest; }
  int closed() const { return seen_->closed; }

 private:
  // Atomic fields because the server's threads write them while the test thread reads them.
  struct Seen {
    void note_length(const fs::path& file) {
      std::error_code error;
      const std::uintmax_t length = fs::file_size(file, error);
      // An error, such as the part file not existing yet, leaves the largest length as it was.
      if (!error && length > largest) largest = length;
    }
    std::atomic<std::uint64_t> largest = 0;
    std::atomic<int> closed = 0;
  };
  std::shared_ptr<Seen> seen_;
};

// A body that goes on past the item's declared size, or past the limit for an item without
// one, ends the attempt at once: the part file never holds more than that, and the client
// closes the connection under the server. Each of the three attempts does the same.
TEST(Fetcher, BodyPastItsSizeStopsTheDownloadAtOnce) {
  constexpr std::uint64_t safety_cap = 32 * 1024 * 1024;
  struct Case {
    std::string name;
    std::optional<std::uint64_t> size;
    std::uint64_t undeclared_limit;
    // The last attempt's error, with the destination to fill in, around the length received.
    std::string before_length;
    std::string after_length;
  };
  const std::vector<Case> cases = {
      {"declared 399 bytes", 399, undeclared_download_limit, "size mismatch for {} (", " vs 399)"},
      {"no declared size", std::nullopt, 100000,
       "{} is larger than any file of the setup (more than 100000 bytes)", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    const fs::path path = dir.path() / "asset";
    FileServer server;
    EndlessBody body(server, part_path(path), safety_cap);
    const std::string url = server.base_url() + "/endless";
    const DownloadItem item{c.size, path, std::nullopt, std::nullopt, url};
    // `download_item` is called directly so a small limit for items without a size can stand in
    // for `undeclared_download_limit`.
    const Result<std::uint64_t> result = download_item(item, quick_retries, c.undeclared_limit);
    ASSERT_FALSE(result.ok());
    const std::string before = fmt::format(fmt::runtime(c.before_length), path.string());
    EXPECT_TRUE(result.error().starts_with("download failed: " + before)) << result.error();
    EXPECT_TRUE(result.error().ends_with(c.after_length + " (" + url + ")")) << result.error();
    // The server notices a closed connection only when its next write fails, which can come after
    // `download_item` returns, hence the polling.
    EXPECT_TRUE(eventually([&] { return body.closed() == 3; })) << body.closed();
    // The part file never grows past the declared size, or past the limit when no size is
    // declared.
    EXPECT_LE(body.largest_watched_length(), c.size.value_or(c.undeclared_limit));
    EXPECT_FALSE(fs::exists(path));
  }
}

TEST(Fetcher, ItemWithoutAnySourceOrFolderFailsWithItsText) {
  test::TempDir dir;
  write_file(dir.path() / "blocker", "a file where a folder should be");
  const fs::path no_source = dir.path() / "a" / "b.bin";
  const fs::path blocked = dir.path() / "blocker" / "c.bin";
  // With no URL, and either no copy source or one that is absent, the error is "no source". A file
  // standing where a folder belongs fails at creating that folder, and the OS's message is passed
  // on.
  const std::vector<std::tuple<DownloadItem, std::string>> cases = {
      {DownloadItem{1, no_source, std::nullopt, std::nullopt, std::nullopt},
       "no source for " + no_source.string()},
      {DownloadItem{1, no_source, std::nullopt, dir.path() / "absent", std::nullopt},
       "no source for " + no_source.string()},
      {DownloadItem{1, blocked, std::nullopt, std::nullopt, "http://127.0.0.1:1/never"},
       "create " + (dir.path() / "blocker").string() + ": Not a directory"},
  };
  for (const auto& [item, error] : cases) {
    InstallProgress progress;
    const Status result = fetch_all({item}, progress, false);
    ASSERT_FALSE(result.ok()) << error;
    EXPECT_EQ(result.error(), error);
  }
}

TEST(Fetcher, NeverMoreThanTheWorkerLimitAtOnce) {
  for (const std::size_t limit : {std::size_t{8}, std::size_t{3}}) {
    std::mutex mutex;
    std::condition_variable changed;
    std::size_t active = 0;
    std::size_t peak = 0;
    test::HttpServer http;
    // Each request is held until every allowed worker has arrived, however slowly, and a
    // moment longer, so that a worker too many would arrive meanwhile; one request too many
    // ends the holding at once.
    http.server().Get("/slow/(\\d+)", [&](const httplib::Request&, httplib::Response& response) {
      std::unique_lock lock(mutex);
      // `peak` records the most requests in progress at once.
      peak = std::max(peak, ++active);
      changed.notify_all();
      changed.wait_for(lock, 60s, [&] { return peak >= limit; });
      changed.wait_for(lock, 50ms, [&] { return peak > limit; });
      --active;
      response.set_content("x", "text/plain");
    });
    test::TempDir dir;
    std::vector<DownloadItem> items;
    // 24 items, three times the larger limit, so workers must take several items each.
    for (int i = 0; i < 24; ++i) {
      const std::string name = std::to_string(i);
      items.push_back(
          {1, dir.path() / name, std::nullopt, std::nullopt, http.base_url() + "/slow/" + name});
    }
    InstallProgress progress;
    FetchOptions options;
    options.workers = limit;
    ASSERT_TRUE(fetch_all(std::move(items), progress, false, options).ok());
    // `peak` equal to the limit shows that the limit was reached and never passed.
    EXPECT_EQ(peak, limit);
    EXPECT_EQ(progress.done, 24u);
  }
}

TEST(Fetcher, CancelStopsTheBatchBetweenItems) {
  InstallProgress progress;
  std::atomic<int> requests = 0;
  test::HttpServer http;
  http.server().Get("/f/(\\d+)", [&](const httplib::Request&, httplib::Response& response) {
    ++requests;
    // Cancel is set by the first request. Requests already underway still finish, which the test
    // bounds at 8.
    progress.cancel = true;
    response.set_content("x", "text/plain");
  });
  test::TempDir dir;
  std::vector<DownloadItem> items;
  for (int i = 0; i < 100; ++i) {
    items.push_back({1, dir.path() / std::to_string(i), std::nullopt, std::nullopt,
                     http.base_url() + "/f/" + std::to_string(i)});
  }
  const Status result = fetch_all(items, progress, false);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(), "cancelled");
  EXPECT_LE(requests, 8);
  // Each request that started finished and counted as done.
  EXPECT_EQ(progress.done, static_cast<std::size_t>(requests.load()));
  EXPECT_EQ(progress.total, 100u);

  requests = 0;
  // Cancel is still set, so this run must fetch nothing and start `done` again from 0.
  const Status again = fetch_all(items, progress, false);
  EXPECT_EQ(again.error(), "cancelled");
  EXPECT_EQ(requests, 0) << "with cancel already set no item is touched";
  EXPECT_EQ(progress.done, 0u);

  // Every item found in place before: the batch is complete, and still cancelled.
  const Status in_place = fetch_all({}, progress, false, {}, 100);
  EXPECT_EQ(in_place.error(), "cancelled");
  EXPECT_EQ(progress.done, 100u);
  // A batch with no items and nothing in place succeeds even with cancel set.
  EXPECT_TRUE(fetch_all({}, progress, false).ok()) << "an empty batch is no batch";
}

TEST(Fetcher, CancelOutranksACompleteBatchAndAnError) {
  for (const bool fails : {false, true}) {
    InstallProgress progress;
    test::HttpServer http;
    http.server().Get("/only", [&](const httplib::Request&, httplib::Response& response) {
      progress.cancel = true;
      // 500 makes the attempt fail; cancel, set during the same request, must still be the error
      // that is reported.
      response.status = fails ? 500 : 200;
    });
    test::TempDir dir;
    const Status result = fetch_all({DownloadItem{std::nullopt, dir.path() / "only", std::nullopt,
                                                  std::nullopt, http.base_url() + "/only"}},
                                    progress, false, quick_retries);
    EXPECT_EQ(result.error(), "cancelled") << fails;
    // A download that succeeded before cancel was seen is still counted as done.
    EXPECT_EQ(progress.done, fails ? 0u : 1u);
  }
}

TEST(Fetcher, RepeatedDestinationIsFetchedOnceAndCountedForEveryItem) {
  FileServer server;
  server.put("shared", "same object");
  server.put("other", "other object");
  test::TempDir dir;
  const fs::path shared = dir.path() / "objects" / "ab" / "abcdef";
  const DownloadItem repeated = verified_item(shared, "same object", server.url("shared"));
  DownloadItem spelled_otherwise = repeated;
  // A "." inside the path names the same file, so this item also shares the single download.
  spelled_otherwise.path = dir.path() / "objects" / "ab" / "." / "abcdef";
  std::vector<DownloadItem> items = {
      repeated, verified_item(dir.path() / "other", "other object", server.url("other")), repeated,
      spelled_otherwise};
  InstallProgress progress;
  ASSERT_TRUE(fetch_all(std::move(items), progress, false).ok());
  EXPECT_EQ(server.requests("shared"), 1);
  EXPECT_EQ(server.requests("other"), 1);
  // All four items count as done and in the total, though only two downloads happen; the bytes are
  // 11 plus 12.
  EXPECT_EQ(progress.done, 4u);
  EXPECT_EQ(progress.total, 4u);
  EXPECT_EQ(progress.bytes_written,
            std::string("same object").size() + std::string("other object").size());
}

TEST(Fetcher, BytesWrittenGrowAcrossBatchesWhileDoneStartsAgain) {
  FileServer server;
  server.put("a", "12345");
  server.put("b", "123");
  test::TempDir dir;
  InstallProgress progress;
  ASSERT_TRUE(
      fetch_all({verified_item(dir.path() / "a", "12345", server.url("a"))}, progress, false).ok());
  ASSERT_TRUE(fetch_all({verified_item(dir.path() / "b", "123", server.url("b")),
                         verified_item(dir.path() / "a", "12345", server.url("a"))},
                        progress, false)
                  .ok());
  // `bytes_written` keeps growing across batches: 5, then 3 more, since "a" is already present at
  // its size and is not fetched again. `done` and `total` count only the second batch.
  EXPECT_EQ(progress.bytes_written, 8u);
  EXPECT_EQ(progress.done, 2u);
  EXPECT_EQ(progress.total, 2u);
  EXPECT_EQ(server.requests("a"), 1);
}

}  // namespace
}  // namespace velka
