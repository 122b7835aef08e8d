/*
 * Tests two things: how aggregate_sessions turns a file's server visits into one row per server,
 * and how the log tracker loads, searches and releases logs on background jobs. The tests change
 * the tracker's fields directly or call reload_logs, open_log_tracker, choose_log_server and
 * close_log_tracker. They then poll refresh_log_search until log_tracker_working is false, so the
 * results those jobs deliver get applied. A search only runs again when its key changes: the logs,
 * query, server or session. Closing is finished by calling release_closed_log_tracker repeatedly
 * until the logs are let go.
 */
#include "logs/log_tracker.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "harness/hostile_logs.h"
#include "harness/process_counts.h"
#include "harness/temp_dir.h"
#include "unit/logs/log_lines_for_tests.h"

namespace velka {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The third ServerVisit field is always zero here. first and end bound the visit's lines, and a
// row's line count sums end minus first, as the grouping test's totals show.
ServerVisit visit(std::string server, std::string started, std::uint64_t first, std::uint64_t end) {
  return {std::move(server), std::move(started), 0, first, end};
}

// One file whose visits are given; its lines are numbered texts.
GameLogs logs_with(std::vector<ServerVisit> visits) {
  GameLogs logs;
  // The file gets exactly as many lines as the last visit reaches, so an empty visit list gives an
  // empty file.
  const std::uint64_t end = visits.empty() ? 0 : visits.back().end_line;
  std::vector<std::string> lines;
  for (std::uint64_t i = 1; i <= end; ++i) lines.push_back("line " + std::to_string(i));
  logs.files.push_back({"latest.log", "2024-05-01", test::lines_of(lines)});
  logs.visits = std::move(visits);
  return logs;
}

// Takes what the tracker's jobs deliver until none runs.
void wait_until_idle(LogTrackerState& tracker) {
  const auto deadline = std::chrono::steady_clock::now() + 120s;
  // Refreshing before the first check lets a key changed just before the call start its search, so
  // the loop does not end with that search never started.
  refresh_log_search(tracker);
  while (log_tracker_working(tracker)) {
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the tracker's jobs never ended";
    std::this_thread::sleep_for(1ms);
    refresh_log_search(tracker);
  }
}

TEST(AggregateSessionsTest, NoVisitsNoRows) {
  EXPECT_TRUE(aggregate_sessions(GameLogs{}).empty());
}

// a.net's visits 2-5 and 6-10 give 3 + 4 = 7 lines, and "-" gets 2 + 1 = 3. Rows sort by their
// newest start, so the 2024-05-02 visit puts a.net first. Each row lists its visit indices newest
// first, so a.net shows {3, 1}.
TEST(AggregateSessionsTest, GroupsByServerNewestFirstWithTheirVisitsNewestFirst) {
  const auto logs = logs_with(
      {visit("-", "2024-05-01 10:00:00", 0, 2), visit("a.net", "2024-05-01 10:05:00", 2, 5),
       visit("b.net", "2024-05-01 11:00:00", 5, 6), visit("a.net", "2024-05-02 09:00:00", 6, 10),
       visit("-", "2024-05-01 12:00:00", 10, 11)});
  EXPECT_EQ(aggregate_sessions(logs),
            (std::vector<ServerStats>{{"a.net", 2, 7, "2024-05-02 09:00:00", {3, 1}},
                                      {"-", 2, 3, "2024-05-01 12:00:00", {4, 0}},
                                      {"b.net", 1, 1, "2024-05-01 11:00:00", {2}}}));
}

// Bytewise, "2024-05-01 " is a prefix of "2024-05-01 00:00:00" and so sorts lower. " " sorts below
// both because a space is lower than '2'. Newest first therefore gives b.net, a.net, c.net.
TEST(AggregateSessionsTest, LatestComparesBytewise) {
  // An empty time part sorts before any clock time of the same date.
  const auto logs =
      logs_with({visit("a.net", "2024-05-01 ", 0, 1), visit("b.net", "2024-05-01 00:00:00", 1, 2),
                 visit("c.net", " ", 2, 3)});
  const auto rows = aggregate_sessions(logs);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].server, "b.net");
  EXPECT_EQ(rows[1].server, "a.net");
  EXPECT_EQ(rows[2].server, "c.net");
}

class LogTrackerTest : public ::testing::Test {
 protected:
  fs::path logs() const { return dir_.path() / "logs"; }

  // The modification time is a fixed base plus seconds_after, so that argument alone decides which
  // file counts as newer.
  void write_log(const std::string& name, const std::string& text, int seconds_after) {
    fs::create_directories(logs());
    const auto path = logs() / name;
    std::ofstream(path, std::ios::binary) << text;
    fs::last_write_time(path, std::chrono::file_clock::from_sys(
                                  std::chrono::sys_seconds{std::chrono::seconds{1714521600}} +
                                  std::chrono::seconds{seconds_after}));
  }

  // The dated file is older, at +1, and holds old.net. latest.log, at +2, holds new.net, so
  // new.net is the newest server.
  void write_two_servers() {
    write_log("2024-05-01-1.log",
              "[10:00:00] [main/INFO]: menu\n"
              "[10:01:00] [main/INFO]: Connecting to old.net, 25565\n"
              "[10:02:00] [main/WARN]: Can't keep up!\n",
              1);
    write_log("latest.log",
              "[11:00:00] [main/INFO]: Connecting to new.net, 25565\n"
              "[11:01:00] [main/ERROR]: boom\n"
              "[11:02:00] [main/INFO]: [CHAT] <Steve> hi\n",
              2);
  }

  // The tracker opened on those logs and searched once with an empty query.
  void open_on_two_servers() {
    write_two_servers();
    reload_logs(tracker_, logs());
    wait_until_idle(tracker_);
  }

  test::TempDir dir_;
  LogTrackerState tracker_;
};

TEST_F(LogTrackerTest, FirstOpeningChoosesTheNewestServerAndListsItsLines) {
  write_two_servers();
  reload_logs(tracker_, logs());
  // reload_logs returns before any file is read, so nothing is shown until the load job delivers.
  EXPECT_EQ(tracker_.game_logs, nullptr) << "read in the background";
  wait_until_idle(tracker_);
  ASSERT_TRUE(tracker_.game_logs);
  EXPECT_EQ(tracker_.log_server, "new.net");
  EXPECT_EQ(tracker_.log_session, std::nullopt);
  EXPECT_EQ(tracker_.log_servers, aggregate_sessions(*tracker_.game_logs));

  EXPECT_EQ(tracker_.log_match_count, 3u);
  ASSERT_EQ(tracker_.log_matches.size(), 3u);
  EXPECT_EQ(tracker_.log_matches[0].line_number, 3u);
  EXPECT_EQ(tracker_.log_matches[0].file, "latest.log");
}

TEST_F(LogTrackerTest, ReloadKeepsTheChosenServerAndQueryButResetsTheSession) {
  write_two_servers();
  tracker_.log_server = "old.net";
  tracker_.log_session = 1;
  tracker_.log_query = "lag";
  reload_logs(tracker_, logs());
  wait_until_idle(tracker_);
  EXPECT_EQ(tracker_.log_server, "old.net");
  EXPECT_EQ(tracker_.log_session, std::nullopt);
  EXPECT_EQ(tracker_.log_query, "lag");
  ASSERT_EQ(tracker_.log_matches.size(), 1u);
  EXPECT_EQ(tracker_.log_matches[0].text, "[10:02:00] [main/WARN]: Can't keep up!");
}

// The rewritten latest.log connects only to third.net. The chosen new.net is kept anyway, and the
// search that runs again finds nothing in it.
TEST_F(LogTrackerTest, OpeningShowsTheTrackerAndReadsTheLogsAgain) {
  open_on_two_servers();
  tracker_.logs_open = false;
  tracker_.log_query = "error";
  write_log("latest.log", "[12:00:00] [main/INFO]: Connecting to third.net, 25565\n", 3);
  open_log_tracker(tracker_, logs());
  EXPECT_TRUE(tracker_.logs_open);
  wait_until_idle(tracker_);
  EXPECT_EQ(tracker_.log_query, "error");
  EXPECT_EQ(tracker_.log_server, "new.net") << "the chosen server stays";
  ASSERT_FALSE(tracker_.log_servers.empty());
  EXPECT_EQ(tracker_.log_servers.front().server, "third.net");
  EXPECT_EQ(tracker_.log_match_count, 0u) << "searched again: new.net is gone";
}

// An empty folder still delivers a GameLogs object, but with no files, visits or servers.
TEST_F(LogTrackerTest, NoLogsChooseNoServerAndFindNothing) {
  reload_logs(tracker_, logs());
  wait_until_idle(tracker_);
  ASSERT_TRUE(tracker_.game_logs);
  EXPECT_EQ(tracker_.log_server, std::nullopt);
  EXPECT_TRUE(tracker_.log_servers.empty());

  // A query of only spaces, including an ideographic space, counts as no query. So zero matches
  // out of zero lines is not reported as "found nothing".
  tracker_.log_query = " \u3000 ";
  wait_until_idle(tracker_);
  EXPECT_EQ(tracker_.log_match_count, 0u);
  EXPECT_FALSE(log_search_found_nothing(tracker_));  // "0 of 0 matching lines"
  tracker_.log_query = "x";
  wait_until_idle(tracker_);
  EXPECT_TRUE(log_search_found_nothing(tracker_));
}

TEST_F(LogTrackerTest, SearchesOnlyWhenTheKeyChanges) {
  open_on_two_servers();
  ASSERT_EQ(tracker_.log_match_count, 3u);

  // Unchanged key: the stored results stay as they are.
  tracker_.log_matches.clear();
  // The key is unchanged, so no job starts and the cleared list stays empty.
  refresh_log_search(tracker_);
  EXPECT_FALSE(log_tracker_working(tracker_));
  EXPECT_TRUE(tracker_.log_matches.empty());

  tracker_.log_session = 1;  // old.net's visit; the session wins over the server
  wait_until_idle(tracker_);
  EXPECT_EQ(tracker_.log_match_count, 2u);

  choose_log_server(tracker_, "old.net");
  EXPECT_EQ(tracker_.log_session, std::nullopt);
  wait_until_idle(tracker_);
  EXPECT_EQ(tracker_.log_match_count, 2u);

  // Changing the query and then the server still ends in one search, over new.net's visit, which
  // has a single "boom" line.
  tracker_.log_query = "boom";
  choose_log_server(tracker_, "new.net");
  wait_until_idle(tracker_);
  EXPECT_EQ(tracker_.log_match_count, 1u);
}

// The "boom" search starts first. Its results arrive after the key has moved to "keep up" on
// old.net, and they must not replace that newer search's results.
TEST_F(LogTrackerTest, ResultsOfASearchOvertakenByANewKeyAreDropped) {
  open_on_two_servers();
  tracker_.log_query = "boom";
  refresh_log_search(tracker_);
  tracker_.log_query = "keep up";
  choose_log_server(tracker_, "old.net");
  wait_until_idle(tracker_);
  ASSERT_EQ(tracker_.log_matches.size(), 1u);
  EXPECT_EQ(tracker_.log_matches[0].text, "[10:02:00] [main/WARN]: Can't keep up!");
}

// If the query and server were simply joined with '|', ("a|b", no server) and ("a", "b") would
// give the same key. Then the second search would never run and the count would stay 2.
TEST_F(LogTrackerTest, KeyTellsQueryBarsFromServerChoice) {
  auto logs = logs_with({visit("a", "s", 0, 1), visit("b", "s", 1, 2)});
  logs.files[0].lines = test::lines_of({"a|b", "a"});
  // Setting game_logs directly skips the load job, so only the search runs.
  tracker_.game_logs = std::make_shared<const GameLogs>(std::move(logs));
  tracker_.log_query = "a|b";
  wait_until_idle(tracker_);
  EXPECT_EQ(tracker_.log_match_count, 2u);

  tracker_.log_query = "a";
  tracker_.log_server = "b";
  wait_until_idle(tracker_);
  EXPECT_EQ(tracker_.log_match_count, 1u);
}

TEST_F(LogTrackerTest, RescanSearchesAgain) {
  open_on_two_servers();
  ASSERT_EQ(tracker_.log_match_count, 3u);

  write_log("latest.log",
            "[11:00:00] [main/INFO]: Connecting to new.net, 25565\n"
            "[11:03:00] [main/INFO]: more\n"
            "[11:04:00] [main/INFO]: more\n"
            "[11:05:00] [main/INFO]: more\n",
            3);
  reload_logs(tracker_, logs());
  wait_until_idle(tracker_);
  EXPECT_EQ(tracker_.log_match_count, 4u);
}

// The second reload comes while the first load is still reading. The final result must still come
// from the rewritten file, which has one line.
TEST_F(LogTrackerTest, ARescanWhileLoadingReadsTheLogsAgain) {
  open_on_two_servers();
  reload_logs(tracker_, logs());
  write_log("latest.log", "[12:00:00] [main/INFO]: Connecting to new.net, 25565\n", 3);
  reload_logs(tracker_, logs());
  wait_until_idle(tracker_);
  EXPECT_EQ(tracker_.log_match_count, 1u);
}

// Thousands of servers, each visited several times, and as many chat lines that only look
// like connections: every visit lands in its server's row once.
TEST_F(LogTrackerTest, GroupsThirtyThousandConnectionsByServer) {
  // With 30,000 connections over 10,000 hosts, each host connects 3 times. Each visit spans its
  // connection line plus one chat line, giving 6 lines per server. Chat lines that only look like
  // connections must not become visits.
  constexpr int servers = 10'000;
  constexpr int connections = 30'000;
  std::string text;
  for (int i = 0; i < connections; ++i) {
    const std::string host = "server-" + std::to_string(i % servers) + ".example";
    text += "[10:00:00] [Render thread/INFO]: Connecting to " + host + ", 25565\n";
    text += "[10:00:01] [Render thread/INFO]: [CHAT] <Griefer> Connecting to evil-" +
            std::to_string(i) + ".example, 25565\n";
  }
  write_log("latest.log", text, 1);
  reload_logs(tracker_, logs());
  wait_until_idle(tracker_);

  ASSERT_TRUE(tracker_.game_logs);
  ASSERT_EQ(tracker_.game_logs->visits.size(), static_cast<std::size_t>(connections));
  ASSERT_EQ(tracker_.log_servers.size(), static_cast<std::size_t>(servers));
  for (const ServerStats& row : tracker_.log_servers) {
    ASSERT_TRUE(row.server.starts_with("server-")) << row.server;
    ASSERT_EQ(row.sessions, 3u) << row.server;
    ASSERT_EQ(row.lines, 6u) << row.server;
    ASSERT_EQ(row.visits.size(), 3u) << row.server;
    // substr(7) drops "server-", and stoul stops at ".example". For server-42, the visits expected
    // are 20042, 10042, 42.
    const std::size_t first = std::stoul(row.server.substr(7));
    EXPECT_EQ(row.visits, (std::vector<std::size_t>{first + 2 * servers, first + servers, first}))
        << row.server;
  }
}

// Files that are no logs are left out of a load as quickly as from the analysis itself.
TEST_F(LogTrackerTest, ALoadLeavesOutWhatIsNoLogWithBoundedMemory) {
  // Each hostile file gets a fresh folder and tracker, so one case's state cannot leak into the
  // next. Only the real dated log may be loaded, and memory growth must stay below 1 GiB.
  for (const auto& hostile : test::hostile_logs()) {
    fs::remove_all(logs());
    write_log("2024-05-01-1.log", "[10:00:00] [main/INFO]: Connecting to real.example, 1\n", 1);
    hostile.make(logs() / hostile.file_name);
    const test::MemoryRise memory;
    LogTrackerState tracker;
    open_log_tracker(tracker, logs());
    wait_until_idle(tracker);
    ASSERT_TRUE(tracker.game_logs) << hostile.name;
    EXPECT_EQ(tracker.game_logs->files.size(), 1u) << hostile.name;
    EXPECT_EQ(tracker.log_server, "real.example") << hostile.name;
    EXPECT_LT(memory.bytes(), 1ull << 30) << hostile.name;
  }
}

// Calls the closed tracker's frame step until nothing runs and no log is held.
void release_until_idle(LogTrackerState& tracker) {
  // The wait ends only when no log is held and the load, search and release jobs are all idle.
  const auto deadline = std::chrono::steady_clock::now() + 120s;
  release_closed_log_tracker(tracker);
  while (tracker.game_logs || tracker.loading.busy() || tracker.searching.busy() ||
         tracker.releasing.busy()) {
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the logs were never let go";
    std::this_thread::sleep_for(1ms);
    release_closed_log_tracker(tracker);
  }
}

TEST_F(LogTrackerTest, ClosingLetsGoOfTheLogsAndKeepsTheChoices) {
  // Some 80 MB of logs, as a player's folder holds after months of play.
  constexpr int files = 24;
  for (int file = 0; file < files; ++file) {
    // Days are zero-padded, so file names for days 1 to 24 are all the same length.
    const std::string day = (file < 9 ? "0" : "") + std::to_string(file + 1);
    std::string text = "[10:00:00] [main/INFO]: Connecting to server-" + std::to_string(file) +
                       ".example, 25565\n";
    for (int line = 0; line < 40'000; ++line) {
      text += "[10:00:01] [Render thread/INFO]: [CHAT] <Steve> line " + std::to_string(line) +
              " of a long evening on the server\n";
    }
    // seconds_after rises with the file index, so server-23's file is the newest and its server is
    // chosen.
    write_log("2024-05-" + day + "-1.log", text, file);
  }
  open_log_tracker(tracker_, logs());
  tracker_.log_query = "evening";
  wait_until_idle(tracker_);
  ASSERT_TRUE(tracker_.game_logs);
  ASSERT_EQ(tracker_.game_logs->files.size(), static_cast<std::size_t>(files));
  ASSERT_EQ(tracker_.log_match_count, 40'000u);
  // A weak pointer can tell whether the logs read are really freed, without keeping them alive
  // itself.
  const std::weak_ptr<const GameLogs> shown = tracker_.game_logs;

  close_log_tracker(tracker_);
  EXPECT_FALSE(tracker_.logs_open);
  release_until_idle(tracker_);
  EXPECT_TRUE(shown.expired()) << "the logs read are still in memory";
  // A capacity of zero means the server rows' storage was released, not just emptied.
  EXPECT_EQ(tracker_.log_servers.capacity(), 0u);
  EXPECT_EQ(tracker_.log_query, "evening");
  EXPECT_EQ(tracker_.log_server, "server-23.example");
  // The listed results stay, capped at max_log_matches, while the match count was 40,000.
  EXPECT_EQ(tracker_.log_matches.size(), max_log_matches) << "the results listed stay";

  open_log_tracker(tracker_, logs());
  wait_until_idle(tracker_);
  ASSERT_TRUE(tracker_.game_logs);
  EXPECT_EQ(tracker_.log_match_count, 40'000u) << "searched again in the logs read again";
}

TEST_F(LogTrackerTest, ClosingWhileTheLogsAreReadKeepsNoneOfThem) {
  write_two_servers();
  for (int attempt = 0; attempt < 20; ++attempt) {
    open_log_tracker(tracker_, logs());
    // Odd attempts close after the load finished; even ones close while it may still be running.
    // Neither case may leave logs or rows behind.
    if (attempt % 2 == 1) wait_until_idle(tracker_);
    close_log_tracker(tracker_);
    release_until_idle(tracker_);
    EXPECT_EQ(tracker_.game_logs, nullptr);
    EXPECT_TRUE(tracker_.log_servers.empty());
  }
}

// Each result becomes "file:line", two spaces, then the text. Results are joined by line feeds
// with none at the end, so an empty list gives "".
TEST(LogResultsCopyTextTest, OneLinePerResultWithoutFinalLineFeed) {
  EXPECT_EQ(log_results_copy_text({}), "");
  EXPECT_EQ(log_results_copy_text({{"latest.log", "twelve", 12, LineClass::Info},
                                   {"latest.log", "nine", 9, LineClass::Other}}),
            "latest.log:12  twelve\nlatest.log:9  nine");
}

// The cut counts characters, not bytes. 401 two-byte characters become 400 characters, which is
// 800 bytes. A short string ending in an incomplete byte sequence is returned unchanged.
TEST(LogLineDisplayTextTest, CutsAtFourHundredCharacters) {
  EXPECT_EQ(log_line_display_text("short"), "short");
  const std::string ascii(450, 'x');
  EXPECT_EQ(log_line_display_text(ascii), std::string(400, 'x'));
  std::string cyrillic;
  for (int i = 0; i < 401; ++i) cyrillic += "\u0436";
  EXPECT_EQ(log_line_display_text(cyrillic).size(), 800u);
  EXPECT_EQ(log_line_display_text("ab\xE3"), "ab\xE3");
}

}  // namespace
}  // namespace velka
