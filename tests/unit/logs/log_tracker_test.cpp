#include "logs/log_tracker.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "harness/temp_dir.h"

namespace velka {
namespace {

namespace fs = std::filesystem;

ServerVisit visit(std::string server, std::string started, std::uint64_t first, std::uint64_t end) {
  return {std::move(server), std::move(started), 0, first, end};
}

// One file whose visits are given; its lines are numbered texts.
GameLogs logs_with(std::vector<ServerVisit> visits) {
  GameLogs logs;
  LogFile file{"latest.log", "2024-05-01", {}};
  const std::uint64_t end = visits.empty() ? 0 : visits.back().end_line;
  for (std::uint64_t i = 1; i <= end; ++i) file.lines.push_back("line " + std::to_string(i));
  logs.files.push_back(std::move(file));
  logs.visits = std::move(visits);
  return logs;
}

TEST(AggregateSessionsTest, NoVisitsNoRows) {
  EXPECT_TRUE(aggregate_sessions(GameLogs{}).empty());
}

TEST(AggregateSessionsTest, GroupsByServerNewestFirst) {
  const auto logs = logs_with(
      {visit("-", "2024-05-01 10:00:00", 0, 2), visit("a.net", "2024-05-01 10:05:00", 2, 5),
       visit("b.net", "2024-05-01 11:00:00", 5, 6), visit("a.net", "2024-05-02 09:00:00", 6, 10),
       visit("-", "2024-05-01 12:00:00", 10, 11)});
  EXPECT_EQ(aggregate_sessions(logs),
            (std::vector<ServerStats>{{"a.net", 2, 7, "2024-05-02 09:00:00"},
                                      {"-", 2, 3, "2024-05-01 12:00:00"},
                                      {"b.net", 1, 1, "2024-05-01 11:00:00"}}));
}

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

TEST(SessionEntriesTest, VisitsOfTheServerNewestFirst) {
  const auto logs = logs_with(
      {visit("a.net", "s1", 0, 2), visit("b.net", "s2", 2, 3), visit("a.net", "s3", 3, 7)});
  EXPECT_EQ(session_entries(logs, "a.net"),
            (std::vector<SessionEntry>{{"s3", 2, 4}, {"s1", 0, 2}}));
  EXPECT_TRUE(session_entries(logs, std::nullopt).empty());
  EXPECT_TRUE(session_entries(logs, "gone.net").empty());
}

class LogTrackerTest : public ::testing::Test {
 protected:
  fs::path logs() const { return dir_.path() / "logs"; }

  void write_log(const std::string& name, const std::string& text, int seconds_after) {
    fs::create_directories(logs());
    const auto path = logs() / name;
    std::ofstream(path, std::ios::binary) << text;
    fs::last_write_time(path, std::chrono::file_clock::from_sys(
                                  std::chrono::sys_seconds{std::chrono::seconds{1714521600}} +
                                  std::chrono::seconds{seconds_after}));
  }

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

  // A tracker opened on those logs, searched once with an empty query.
  LogTrackerState opened_on_two_servers() {
    write_two_servers();
    LogTrackerState tracker;
    reload_logs(tracker, logs());
    refresh_log_search(tracker);
    return tracker;
  }

  test::TempDir dir_;
};

TEST_F(LogTrackerTest, FirstOpeningChoosesTheNewestServerAndListsItsLines) {
  write_two_servers();
  LogTrackerState tracker;
  reload_logs(tracker, logs());
  ASSERT_TRUE(tracker.game_logs);
  EXPECT_EQ(tracker.log_server, "new.net");
  EXPECT_EQ(tracker.log_session, std::nullopt);

  refresh_log_search(tracker);
  EXPECT_EQ(tracker.log_match_count, 3u);
  ASSERT_EQ(tracker.log_matches.size(), 3u);
  EXPECT_EQ(tracker.log_matches[0].line_number, 3u);
  EXPECT_EQ(tracker.log_matches[0].file, "latest.log");
}

TEST_F(LogTrackerTest, ReloadKeepsTheChosenServerAndQueryButResetsTheSession) {
  write_two_servers();
  LogTrackerState tracker;
  tracker.log_server = "old.net";
  tracker.log_session = 1;
  tracker.log_query = "lag";
  reload_logs(tracker, logs());
  EXPECT_EQ(tracker.log_server, "old.net");
  EXPECT_EQ(tracker.log_session, std::nullopt);
  EXPECT_EQ(tracker.log_query, "lag");

  refresh_log_search(tracker);
  ASSERT_EQ(tracker.log_matches.size(), 1u);
  EXPECT_EQ(tracker.log_matches[0].text, "[10:02:00] [main/WARN]: Can't keep up!");
}

TEST_F(LogTrackerTest, OpeningShowsTheTrackerAndReadsTheLogsAgain) {
  LogTrackerState tracker = opened_on_two_servers();
  tracker.logs_open = false;
  tracker.log_query = "error";
  write_log("latest.log", "[12:00:00] [main/INFO]: Connecting to third.net, 25565\n", 3);
  open_log_tracker(tracker, logs());
  EXPECT_TRUE(tracker.logs_open);
  EXPECT_EQ(tracker.log_query, "error");
  EXPECT_EQ(tracker.log_server, "new.net") << "the chosen server stays";
  ASSERT_TRUE(tracker.game_logs);
  EXPECT_EQ(aggregate_sessions(*tracker.game_logs).front().server, "third.net");
  EXPECT_EQ(tracker.log_query_key, std::nullopt) << "the next frame searches again";
}

TEST_F(LogTrackerTest, NoLogsChooseNoServerAndFindNothing) {
  LogTrackerState tracker;
  reload_logs(tracker, logs());
  ASSERT_TRUE(tracker.game_logs);
  EXPECT_EQ(tracker.log_server, std::nullopt);
  EXPECT_TRUE(aggregate_sessions(*tracker.game_logs).empty());

  tracker.log_query = " \u3000 ";
  refresh_log_search(tracker);
  EXPECT_EQ(tracker.log_match_count, 0u);
  EXPECT_FALSE(log_search_found_nothing(tracker));  // "0 of 0 matching lines"
  tracker.log_query = "x";
  refresh_log_search(tracker);
  EXPECT_TRUE(log_search_found_nothing(tracker));
}

TEST_F(LogTrackerTest, SearchesOnlyWhenTheKeyChanges) {
  LogTrackerState tracker = opened_on_two_servers();
  ASSERT_EQ(tracker.log_match_count, 3u);

  // Unchanged key: the stored results stay as they are.
  tracker.log_matches.clear();
  refresh_log_search(tracker);
  EXPECT_TRUE(tracker.log_matches.empty());

  tracker.log_session = 1;  // old.net's visit; the session wins over the server
  refresh_log_search(tracker);
  EXPECT_EQ(tracker.log_match_count, 2u);

  choose_log_server(tracker, "old.net");
  EXPECT_EQ(tracker.log_session, std::nullopt);
  refresh_log_search(tracker);
  EXPECT_EQ(tracker.log_match_count, 2u);

  tracker.log_query = "boom";
  choose_log_server(tracker, "new.net");
  refresh_log_search(tracker);
  EXPECT_EQ(tracker.log_match_count, 1u);
}

TEST_F(LogTrackerTest, KeyTellsQueryBarsFromServerChoice) {
  LogTrackerState tracker;
  tracker.game_logs = logs_with({visit("a", "s", 0, 1), visit("b", "s", 1, 2)});
  tracker.game_logs->files[0].lines = {"a|b", "a"};
  tracker.log_query = "a|b";
  refresh_log_search(tracker);
  EXPECT_EQ(tracker.log_match_count, 2u);

  tracker.log_query = "a";
  tracker.log_server = "b";
  refresh_log_search(tracker);
  EXPECT_EQ(tracker.log_match_count, 1u);
}

TEST_F(LogTrackerTest, RescanSearchesAgain) {
  LogTrackerState tracker = opened_on_two_servers();
  ASSERT_EQ(tracker.log_match_count, 3u);

  write_log("latest.log",
            "[11:00:00] [main/INFO]: Connecting to new.net, 25565\n"
            "[11:03:00] [main/INFO]: more\n"
            "[11:04:00] [main/INFO]: more\n"
            "[11:05:00] [main/INFO]: more\n",
            3);
  reload_logs(tracker, logs());
  refresh_log_search(tracker);
  EXPECT_EQ(tracker.log_match_count, 4u);
}

TEST(LogResultsCopyTextTest, OneLinePerResultWithoutFinalLineFeed) {
  EXPECT_EQ(log_results_copy_text({}), "");
  EXPECT_EQ(log_results_copy_text({{"latest.log", "twelve", 12, LineClass::Info},
                                   {"latest.log", "nine", 9, LineClass::Other}}),
            "latest.log:12  twelve\nlatest.log:9  nine");
}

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
