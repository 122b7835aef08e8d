/*
 * Checks analyze_game_logs and last_visited_server against a temporary logs folder. The fixture
 * writes each file with a chosen last-write time, because the analysis orders files by that time
 * and falls back to the name when times are equal. The tests cover which file names count as logs,
 * how gzip and plain files are decoded or dropped, how text is split into lines, where each file's
 * date comes from, how a file is cut into server visits, and how much memory reading takes. Visits
 * refer to files by their index in the result, so a dropped file shifts the indexes of the files
 * after it.
 */
#include "logs/game_logs.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "harness/gzip_for_tests.h"
#include "harness/hostile_logs.h"
#include "harness/process_counts.h"
#include "harness/system_values.h"
#include "harness/temp_dir.h"
#include "unit/logs/log_lines_for_tests.h"
#include "util/path_text.h"

namespace velka {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace std::string_literals;
using Lines = std::vector<std::string>;

// 2024-05-01 00:00:00 UTC.
constexpr std::chrono::sys_seconds may_first{std::chrono::seconds{1714521600}};

class GameLogsTest : public ::testing::Test {
 protected:
  // The folder is only made by the first write, which is what NoFolderGivesNothing relies on.
  fs::path logs() const { return dir_.path() / "logs"; }

  // Writes a log with the given bytes, last written at `written`; `name` is UTF-8.
  fs::path write_log(const std::string& name, const std::string& bytes,
                     std::chrono::sys_seconds written = may_first) {
    // The UTF-8 name goes through path_from_utf8, so names with bytes outside ASCII become the
    // matching native path.
    return write_log_named(path_from_utf8(name), bytes, written);
  }
  fs::path write_log_named(const fs::path& name, const std::string& bytes,
                           std::chrono::sys_seconds written = may_first) {
    fs::create_directories(logs());
    const auto path = logs() / name;
    // Binary mode keeps CR bytes and gzip data exactly as given.
    std::ofstream(path, std::ios::binary) << bytes;
    // The write time decides the read order, so every file gets an explicit one, converted from
    // system time to the file clock.
    fs::last_write_time(path, std::chrono::file_clock::from_sys(written));
    return path;
  }

  Lines file_names(const GameLogs& result) const {
    Lines names;
    for (const auto& file : result.files) names.push_back(file.name);
    return names;
  }

  test::TempDir dir_;
};

TEST_F(GameLogsTest, NoFolderGivesNothing) {
  const auto result = analyze_game_logs(logs());
  EXPECT_TRUE(result.files.empty());
  EXPECT_TRUE(result.visits.empty());
}

// Only the exact lower-case names count: "Latest.log", a ".LOG" or ".zip" ending, and extra
// suffixes are all ignored. The four kept files are listed in the order of their write times, +1s
// to +4s.
TEST_F(GameLogsTest, ReadsOnlyTheGamesOwnLogs) {
  write_log("latest.log", "a\n", may_first + 1s);
  write_log("2024-05-01-1.log.gz", test::gzip("b\n"), may_first + 2s);
  write_log("2024-05-02-1.log", "c\n", may_first + 3s);
  write_log("debug-1.log.gz", test::gzip("d\n"), may_first + 4s);
  for (const auto* ignored :
       {"Latest.log", "debug.log", "vkclient-latest.log", "2024-05-01-1.log.zip",
        "2024-05-01-1.LOG", "19-01-01.log", "latest.log.txt", "notes.txt"})
    write_log(ignored, "ignored\n");
  // A folder with a log's name cannot be read and is left out.
  fs::create_directories(logs() / "2099-01-01-1.log");

  EXPECT_EQ(file_names(analyze_game_logs(logs())),
            (Lines{"latest.log", "2024-05-01-1.log.gz", "2024-05-02-1.log", "debug-1.log.gz"}));
}

// Expected order: nine, ten, eleven, then the two files written at twelve, ordered by name, so
// "-3" comes before "-4" although "-4" was written first.
TEST_F(GameLogsTest, ReadsFilesOldestFirstAndNumbersTheirVisitsInThatOrder) {
  const auto at = [](int hour) { return may_first + std::chrono::hours(hour); };
  write_log("2024-05-01-1.log", "ten\n", at(10));
  write_log("2024-05-01-2.log", "nine\n", at(9));
  write_log("latest.log", "eleven\n", at(11));
  // Equal times fall back to the name.
  write_log("2024-05-01-4.log", "twelve b\n", at(12));
  // Same write time as the file above, so only the name breaks the tie.
  write_log("2024-05-01-3.log", "twelve a\n", at(12));

  const auto result = analyze_game_logs(logs());
  EXPECT_EQ(file_names(result), (Lines{"2024-05-01-2.log", "2024-05-01-1.log", "latest.log",
                                       "2024-05-01-3.log", "2024-05-01-4.log"}));
  const Lines first_lines = {"nine", "ten", "eleven", "twelve a", "twelve b"};
  ASSERT_EQ(result.visits.size(), 5u);
  // With no connection line, each file yields exactly one menu visit, and visit i points back to
  // file i.
  for (std::uint64_t i = 0; i < 5; ++i) {
    EXPECT_EQ(test::texts_of(result.files[i].lines), Lines{first_lines[i]});
    EXPECT_EQ(result.visits[i].file, i);
  }
}

// Five gzip files, three of them unreadable. The two left keep contiguous indexes, so the fifth
// file becomes index 1.
TEST_F(GameLogsTest, LeavesOutGzipThatCannotBeDecodedAndTheNextFileTakesItsIndex) {
  write_log("2024-05-01-1.log.gz", test::gzip("first\n"), may_first + 1s);
  write_log("2024-05-01-2.log.gz", "this is not gzip", may_first + 2s);
  // The gzip stream is valid, but its content is not UTF-8; unlike a plain log, such a file is
  // dropped rather than decoded lossily.
  write_log("2024-05-01-3.log.gz", test::gzip("bad \xFF utf-8\n"), may_first + 3s);
  // Only the first 15 bytes of a valid stream, so decoding runs out of input.
  write_log("2024-05-01-4.log.gz", test::gzip("cut short\n").substr(0, 15), may_first + 4s);
  // Two gzip members back to back are read as one text, "one\ntwo\n".
  write_log("2024-05-01-5.log.gz", test::gzip("one\n") + test::gzip("two\n"), may_first + 5s);

  const auto result = analyze_game_logs(logs());
  EXPECT_EQ(file_names(result), (Lines{"2024-05-01-1.log.gz", "2024-05-01-5.log.gz"}));
  EXPECT_EQ(test::texts_of(result.files[1].lines), (Lines{"one", "two"}));
  ASSERT_EQ(result.visits.size(), 2u);
  // The visit of the fifth file points to index 1, not 4.
  EXPECT_EQ(result.visits[1].file, 1u);
}

// Lines end at LF only. One CR right before an LF is dropped and any other CR stays. A final line
// without an LF still counts, an empty file has no lines, and each bad UTF-8 byte, or a sequence
// cut off at the end, becomes U+FFFD.
TEST_F(GameLogsTest, SplitsLinesAtLineFeedsAndDecodesPlainLogsLossily) {
  struct Case {
    std::string name;
    std::string bytes;
    Lines lines;
  };
  const std::vector<Case> cases = {
      {"no line feed at the end", "a\nb", {"a", "b"}},
      {"line feed at the end", "a\nb\n", {"a", "b"}},
      {"CRLF", "a\r\nb\r\n", {"a", "b"}},
      {"only one CR is removed", "a\r\r\nb", {"a\r", "b"}},
      {"a lone CR stays", "a\rb\n", {"a\rb"}},
      {"empty lines are lines", "\n\na\n", {"", "", "a"}},
      {"empty file", "", {}},
      {"invalid UTF-8", "ok \xFF\xFEthere\n\xC3(\n", {"ok \uFFFD\uFFFDthere", "\uFFFD("}},
      {"cut sequence at the end", "end \xE2\x82", {"end \uFFFD"}},
  };
  for (const auto& c : cases) {
    // The same name is rewritten on every pass, so the folder always holds exactly one log.
    write_log("latest.log", c.bytes);
    const auto result = analyze_game_logs(logs());
    ASSERT_EQ(result.files.size(), 1u) << c.name;
    EXPECT_EQ(test::texts_of(result.files[0].lines), c.lines) << c.name;
  }
}

// CRLF is handled the same way inside gzip content.
TEST_F(GameLogsTest, GzipLogsKeepTheirLineEndingsRules) {
  write_log("2024-05-01-1.log.gz", test::gzip("a\r\nb\r\n"));
  const auto result = analyze_game_logs(logs());
  ASSERT_EQ(result.files.size(), 1u);
  EXPECT_EQ(test::texts_of(result.files[0].lines), (Lines{"a", "b"}));
}

// Formats a time as a date in the local time zone, the same rule the analysis uses for files
// without a dated name.
std::string local_date(std::chrono::sys_seconds time) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
  const std::tm local = *std::localtime(&seconds);  // this test's thread alone uses it
  // "YYYY-MM-DD" needs 11 bytes with its NUL, so 16 is enough.
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", &local);
  return text;
}

// A file's date is the first ten bytes of its name, read as UTF-8 with no check that they are
// digits, when the name is long enough. "latest.log" and "2024.log" instead get the local date of
// their write time. Files are written one second apart, so the indexes below follow the order of
// the writes.
TEST_F(GameLogsTest, DatesComeFromTheNameElseFromTheLocalTimeOfTheLastWrite) {
  const auto written = may_first + std::chrono::days(40) + 12h;  // 2024-06-10 12:00 UTC
  write_log("latest.log", "x\n", written);
  write_log("2024-05-01-1.log.gz", test::gzip("x\n"), written + 1s);
  write_log("20ab-cd-ef-whatever.log", "x\n", written + 2s);  // the eight need not be digits
  write_log("2024-05-0\xC3\xA9.log", "x\n", written + 3s);    // the tenth byte cuts a character
  write_log("2024.log", "x\n", written + 4s);

  const auto result = analyze_game_logs(logs());
  ASSERT_EQ(result.files.size(), 5u);
  EXPECT_EQ(result.files[0].date, local_date(written));
  EXPECT_EQ(result.files[1].date, "2024-05-01");
  EXPECT_EQ(result.files[2].date, "20ab-cd-ef");
  // The tenth byte is the lead byte of a two-byte character, so the date ends in U+FFFD while the
  // name keeps both bytes.
  EXPECT_EQ(result.files[3].date, "2024-05-0\uFFFD");
  EXPECT_EQ(result.files[3].name, "2024-05-0\xC3\xA9.log");
  EXPECT_EQ(result.files[4].date, local_date(written + 4s));
}

TEST_F(GameLogsTest, NamesThatAreNotUtf8AreReadWithReplacementCharacters) {
  // Skipped on systems where such a name cannot be created.
  VELKA_SKIP_WHEN(test::ill_formed_names_unavailable_reason());
  write_log_named(test::path_with_ill_formed_unit("20", ".log"), "x\n");
  const auto result = analyze_game_logs(logs());
  ASSERT_EQ(result.files.size(), 1u);
  EXPECT_EQ(result.files[0].name, "20\uFFFD.log");
}

// A file with no lines is still listed, but it yields no visit, not even a menu one.
TEST_F(GameLogsTest, AnEmptyLogIsListedWithoutVisits) {
  write_log("latest.log", "");
  const auto result = analyze_game_logs(logs());
  ASSERT_EQ(result.files.size(), 1u);
  EXPECT_TRUE(result.files[0].lines.empty());
  EXPECT_TRUE(result.visits.empty());
}

std::string repeated(const std::string& text, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) all += text;
  return all;
}

// Upper-case "LOCALHOST" is expected back as "localhost", with its start time taken from
// "[10:15:30]".
const std::string connect_line = "[10:15:30] [Render thread/INFO]: Connecting to LOCALHOST, 25565";

// A ServerVisit here is the host ("-" for the menu), the start as date, blank and bracketed time,
// the file index, the first line, and the line past the last. A visit runs until the next accepted
// connection line. Hosts are cut at ", ", trimmed, and lower-cased in ASCII only, and they are
// refused when empty or longer than 253 characters, or when they contain a blank or a control
// character. Lines marked [CHAT] never start a visit.
TEST_F(GameLogsTest, DividesAFileIntoServerVisits) {
  using V = ServerVisit;
  struct Case {
    std::string name;
    Lines lines;
    std::vector<ServerVisit> visits;
  };
  // The date from the file name plus a blank; when the first line has no "[hh:mm:ss]" with "]" at
  // byte 9, the start is just this.
  const std::string d = "2024-05-01 ";
  const std::vector<Case> cases = {
      {"connection on line 2",
       {"[10:00:00] start", "[10:00:01] menu", connect_line, "[10:20:00] play", "[10:30:00] quit"},
       {V{"-", d + "10:00:00", 0, 0, 2}, V{"localhost", d + "10:15:30", 0, 2, 5}}},
      {"connection on line 0", {connect_line, "a", "b"}, {V{"localhost", d + "10:15:30", 0, 0, 3}}},
      {"no connection", {"plain", "[12:00:00] x"}, {V{"-", d, 0, 0, 2}}},
      {"first line without a time gives the date and a blank",
       {"x", connect_line},
       {V{"-", d, 0, 0, 1}, V{"localhost", d + "10:15:30", 0, 1, 2}}},
      {"the eight bytes need not be digits", {"[ab:cd:ef] x"}, {V{"-", d + "ab:cd:ef", 0, 0, 1}}},
      {"a bracket at byte 9 only", {"[10:00:00x] x", "[1:00:00] y"}, {V{"-", d, 0, 0, 2}}},
      {"no host", {"a", "Connecting to , 25565", "b"}, {V{"-", d, 0, 0, 3}}},
      {"host with a blank", {"a", "Connecting to my server, 25565"}, {V{"-", d, 0, 0, 2}}},
      {"two markers on one line",
       {"a", "Connecting to a, 1 Connecting to b, 2"},
       {V{"-", d, 0, 0, 1}, V{"a", d, 0, 1, 2}}},
      {"host without a port, blanks trimmed",
       {"x", "Connecting to  Mc.Example.ORG  "},
       {V{"-", d, 0, 0, 1}, V{"mc.example.org", d, 0, 1, 2}}},
      {"letters outside ASCII stay",
       {"Connecting to ÄBC.example, 1"},
       {V{"Äbc.example", d, 0, 0, 1}}},
      {"the marker is case-sensitive", {"connecting to a, 1"}, {V{"-", d, 0, 0, 1}}},
      {"a disconnection does not end a visit",
       {"Connecting to a, 1", "Disconnected", "menu again", "Connecting to b, 2"},
       {V{"a", d, 0, 0, 3}, V{"b", d, 0, 3, 4}}},
      {"the same server twice",
       {"Connecting to a, 1", "Connecting to a, 1"},
       {V{"a", d, 0, 0, 1}, V{"a", d, 0, 1, 2}}},
      {"a chat line names no host",
       {connect_line, "[10:16:00] [Render thread/INFO]: [CHAT] <Griefer> Connecting to evil.example, 25565"},
       {V{"localhost", d + "10:15:30", 0, 0, 2}}},
      {"nor does a system chat line",
       {"[10:16:00] [Render thread/INFO]: [System] [CHAT] Connecting to evil.example, 1"},
       {V{"-", d + "10:16:00", 0, 0, 1}}},
      {"a NUL in the host", {"Connecting to evil"s + '\0' + ".example, 1"}, {V{"-", d, 0, 0, 1}}},
      {"a tab in the host", {"Connecting to a\tb, 1"}, {V{"-", d, 0, 0, 1}}},
      {"a DEL in the host", {"Connecting to a\x7F" "b, 1"}, {V{"-", d, 0, 0, 1}}},
      {"a C1 control in the host", {"Connecting to a\u0090b, 1"}, {V{"-", d, 0, 0, 1}}},
      {"the longest a host name can be",
       {"Connecting to " + std::string(253, 'a') + ", 1"},
       {V{std::string(253, 'a'), d, 0, 0, 1}}},
      {"one character longer", {"Connecting to " + std::string(254, 'a') + ", 1"}, {V{"-", d, 0, 0, 1}}},
      {"characters, not bytes, are counted",
       {"Connecting to " + repeated("\u00E4", 253) + ", 1"},
       {V{repeated("\u00E4", 253), d, 0, 0, 1}}},
  };
  // Each case rewrites the same file, so its visits are the only ones in the folder.
  for (const auto& c : cases) {
    std::string text;
    for (const auto& line : c.lines) text += line + "\n";
    write_log("2024-05-01-1.log", text);
    EXPECT_EQ(analyze_game_logs(logs()).visits, c.visits) << c.name;
  }
}

// The answer is the host of the last visit whose host is not "-". A trailing menu visit, even in a
// later file, does not clear it, and only menu visits, or none, give nullopt.
TEST(LastVisitedServer, TakesTheMostRecentVisitThatNamesAServer) {
  using V = ServerVisit;
  struct Case {
    std::string name;
    std::vector<ServerVisit> visits;
    std::optional<std::string> server;
  };
  const std::vector<Case> cases = {
      {"no visits", {}, std::nullopt},
      {"only the menu", {V{"-", " ", 0, 0, 1}, V{"-", " ", 1, 0, 1}}, std::nullopt},
      {"last is a server", {V{"a", " ", 0, 0, 1}, V{"b", " ", 0, 1, 2}}, "b"},
      {"back in the menu of a later file",
       {V{"a", " ", 0, 0, 1}, V{"b", " ", 0, 1, 2}, V{"-", " ", 1, 0, 3}},
       "b"},
  };
  for (const auto& c : cases) {
    GameLogs logs;
    logs.visits = c.visits;
    EXPECT_EQ(last_visited_server(logs), c.server) << c.name;
  }
}

// The overload that takes a folder must agree with the overload that takes analyzed logs, for the
// same files.
TEST_F(GameLogsTest, TheLastVisitedServerOfAFolderIsTheOneOfAllItsLogs) {
  struct Case {
    std::string name;
    std::vector<std::string> texts;  // oldest first
    std::optional<std::string> server;
  };
  const std::vector<Case> cases = {
      {"no logs", {}, std::nullopt},
      {"only the menu", {"menu\n", "menu\n"}, std::nullopt},
      {"the newest log names it", {"Connecting to a, 1\n", "Connecting to b, 1\nplay\n"}, "b"},
      {"the last of the newest log", {"Connecting to a, 1\nConnecting to b, 1\n"}, "b"},
      {"back in the menu of a newer log", {"Connecting to a, 1\n", "menu\n", ""}, "a"},
      {"a chat line after the connection",
       {"Connecting to a, 1\n[CHAT] <x> Connecting to evil.example, 1\n"},
       "a"},
  };
  for (const auto& c : cases) {
    // Each case starts with an empty folder.
    fs::remove_all(logs());
    for (std::size_t i = 0; i < c.texts.size(); ++i) {
      // Write times i seconds apart make the files read in the order listed.
      write_log("2024-05-01-" + std::to_string(i) + ".log", c.texts[i],
                may_first + std::chrono::seconds(i));
    }
    EXPECT_EQ(last_visited_server(logs()), c.server) << c.name;
    EXPECT_EQ(last_visited_server(analyze_game_logs(logs())), c.server) << c.name;
  }
}

// What is not a regular file, or is larger than a log may be, is left out at once, and
// reading the rest takes memory only for the rest.
TEST_F(GameLogsTest, LeavesOutWhatIsNoLogWithoutWaitingOrFillingMemory) {
  // 1 GiB, the most the analysis may add while reading one folder.
  constexpr std::uint64_t memory_bound = 1ull << 30;
  // Each hostile entry sits beside one real log, which must still be the only file listed and must
  // still name the server.
  for (const auto& hostile : test::hostile_logs()) {
    fs::remove_all(logs());
    write_log("2024-05-01-1.log", "[10:00:00] Connecting to real.example, 1\n", may_first);
    hostile.make(logs() / hostile.file_name);
    // Memory is measured from here, after the files exist, so only the analysis is counted.
    const test::MemoryRise memory;

    const auto result = analyze_game_logs(logs());
    EXPECT_EQ(file_names(result), Lines{"2024-05-01-1.log"}) << hostile.name;
    EXPECT_EQ(last_visited_server(logs()), "real.example") << hostile.name;
    EXPECT_LT(memory.bytes(), memory_bound) << hostile.name;
  }
}

TEST_F(GameLogsTest, ManyEmptyLinesTakeLittleMoreThanTheirLineStarts) {
  constexpr std::size_t line_count = 10'000'000;
  // Ten million LF bytes make ten million empty lines, all of which must be kept.
  write_log("latest.log", std::string(line_count, '\n'));
  const test::MemoryRise memory;

  const auto result = analyze_game_logs(logs());
  ASSERT_EQ(result.files.size(), 1u);
  EXPECT_EQ(result.files[0].lines.size(), line_count);
  // The last line is empty, like every other line in the file.
  EXPECT_EQ(result.files[0].lines[line_count - 1], "");
  // The file's bytes once while read, then four bytes a line: 50 MB, where a string per line
  // took 600.
  EXPECT_LT(memory.bytes(), 256ull << 20);
}

}  // namespace
}  // namespace velka
