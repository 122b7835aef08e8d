/*
 * Checks the log search step by step. tokenize_log_query splits the text, compile_log_query turns
 * tokens into a LogQuery, classify_line reads level markers, and strip_colour_codes removes "§"
 * codes. run_log_query then searches a GameLogs within a scope and returns matches newest first.
 * Test logs are built with lines_of, and their visits are written by hand, so each visit's line
 * range is fixed by the test.
 */
#include "logs/log_query.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "unit/logs/log_lines_for_tests.h"

namespace velka {
namespace {

using test::lines_of;

using Texts = std::vector<std::string>;

struct TokenCase {
  const char* name;
  std::string query;
  Texts tokens;
};

class TokenizeTest : public ::testing::TestWithParam<TokenCase> {};

TEST_P(TokenizeTest, SplitsTheQuery) {
  EXPECT_EQ(tokenize_log_query(GetParam().query), GetParam().tokens);
}

// Tokens split on ASCII whitespace and on Unicode spaces such as U+3000, U+00A0, U+2003 and
// U+2028. A quote pair keeps its content, spaces included, as one token. Text right before an
// opening quote joins that token, while a closing quote ends it. Empty quotes vanish, an unclosed
// quote runs to the end, a backslash escapes nothing, and invalid bytes pass through.
INSTANTIATE_TEST_SUITE_P(
    Cases, TokenizeTest,
    ::testing::Values(TokenCase{"Empty", "", {}}, TokenCase{"OnlySpaces", "   \t ", {}},
                      TokenCase{"Words", "lag  kick", {"lag", "kick"}},
                      TokenCase{"TabsAndLineFeeds", "a\tb\nc", {"a", "b", "c"}},
                      TokenCase{"IdeographicSpace", "lag\u3000kick", {"lag", "kick"}},
                      TokenCase{"NoBreakSpace", "lag\u00A0kick", {"lag", "kick"}},
                      TokenCase{"EmSpaceAndLineSeparator", "\u2003a\u2028b\u2003", {"a", "b"}},
                      TokenCase{"QuotedPhrase", "\"joined the game\"", {"joined the game"}},
                      TokenCase{"QuotedUnicodeSpaceKept", "\"a\u3000b\"", {"a\u3000b"}},
                      TokenCase{"OpeningQuoteJoinsBefore", "ab\"c d\"", {"abc d"}},
                      TokenCase{"ClosingQuoteEndsToken", "\"c d\"ef", {"c d", "ef"}},
                      TokenCase{"EmptyQuotesDropped", "a \"\" b", {"a", "b"}},
                      TokenCase{"UnterminatedQuoteRunsToEnd", "x \"a b  c", {"x", "a b  c"}},
                      TokenCase{"BackslashDoesNotEscapeQuote", "\"a\\\" b\"", {"a\\", "b"}},
                      TokenCase{"MinusBeforeQuote", "-\"a b\"", {"-a b"}},
                      TokenCase{"NonAsciiWord", "привет мир", {"привет", "мир"}},
                      TokenCase{"InvalidBytesKept", "a\xE3 b", {"a\xE3", "b"}}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(CompileLogQueryTest, EmptyQueryHasNoConditions) {
  // Only whitespace, including U+3000, compiles to a query with no conditions.
  EXPECT_EQ(compile_log_query("  \u3000 "), LogQuery{});
}

struct CompileCase {
  const char* name;
  std::string query;
  LogQuery expected;
};

class CompileTest : public ::testing::TestWithParam<CompileCase> {};

// Each token is taken by the first rule whose form it has. Words are lower-cased in ASCII only,
// and each token adds one group of alternatives.
TEST_P(CompileTest, AppliesTheFirstRule) {
  EXPECT_EQ(compile_log_query(GetParam().query), GetParam().expected);
}

LogQuery with_groups(std::vector<Texts> groups) {
  LogQuery query;
  query.groups = std::move(groups);
  return query;
}

LogQuery chat_only() {
  LogQuery query;
  query.chat_only = true;
  return query;
}

// What "error", "errors" and "is:error" compile to: Error and Warn levels plus one group of three
// words.
LogQuery error_query() {
  LogQuery query;
  query.levels = {LineClass::Error, LineClass::Warn};
  query.groups = {{"error", "exception", "fatal"}};
  return query;
}

LogQuery with_levels(std::vector<LineClass> levels) {
  LogQuery query;
  query.levels = std::move(levels);
  return query;
}

LogQuery with_from(std::string from) {
  LogQuery query;
  query.from = std::move(from);
  return query;
}

LogQuery with_window(std::optional<std::string> after, std::optional<std::string> before) {
  LogQuery query;
  query.after = std::move(after);
  query.before = std::move(before);
  return query;
}

LogQuery with_excluded(Texts excluded) {
  LogQuery query;
  query.excluded = std::move(excluded);
  return query;
}

// "chat" with or without a colon, and "is:chat", set chat_only, but "chat:hello" is a plain word.
// level: splits on "|", maps warning to Warn and err or fatal to Error, and drops unknown or empty
// pieces. from:, after: and before: keep the last value given, and bars stay inside from:. "-word"
// excludes without expansion, and a lone "-" is ignored. Bars make alternatives with empty ones
// dropped, so "||" leaves one empty group. Some whole words expand to topic lists, while "lags"
// does not.
INSTANTIATE_TEST_SUITE_P(
    Rules, CompileTest,
    ::testing::Values(
        CompileCase{"Chat", "chat", chat_only()}, CompileCase{"ChatColon", "CHAT:", chat_only()},
        CompileCase{"IsChat", "is:chat", chat_only()},
        CompileCase{"ChatWithTextIsAWord", "chat:hello", with_groups({{"chat:hello"}})},
        CompileCase{"Error", "Error", error_query()},
        CompileCase{"Errors", "errors", error_query()},
        CompileCase{"IsError", "is:error", error_query()},
        CompileCase{"ErrorlogIsAWord", "errorlog", with_groups({{"errorlog"}})},
        CompileCase{"LevelPieces", "level:INFO|warning|err|fatal|chat|bogus|",
                    with_levels({LineClass::Info, LineClass::Warn, LineClass::Error,
                                 LineClass::Error, LineClass::Chat})},
        CompileCase{"LevelEmpty", "level:", LogQuery{}},
        CompileCase{"From", "from:Steve", with_from("steve")},
        CompileCase{"LaterFromReplaces", "from:a from:b", with_from("b")},
        CompileCase{"FromEmpty", "from:", with_from("")},
        CompileCase{"FromKeepsBars", "from:a|b", with_from("a|b")},
        CompileCase{"After", "after:17:30", with_window("17:30", std::nullopt)},
        CompileCase{"Before", "before:18:00", with_window(std::nullopt, "18:00")},
        CompileCase{"BothBoundsLaterWins", "after:1 before:2 after:3", with_window("3", "2")},
        CompileCase{"LoneMinusIgnored", "-", LogQuery{}},
        CompileCase{"Excluded", "-Mixin", with_excluded({"mixin"})},
        CompileCase{"ExcludedUnexpanded", "-lag|kick", with_excluded({"lag|kick"})},
        CompileCase{"Alternatives", "A||b|", with_groups({{"a", "b"}})},
        CompileCase{"AlternativesUnexpanded", "lag|x", with_groups({{"lag", "x"}})},
        CompileCase{"OnlyBars", "||", with_groups({{}})},
        CompileCase{"PlainWord", "Steve", with_groups({{"steve"}})},
        CompileCase{"NonAsciiKeepsCase", "ÉCRAN", with_groups({{"Écran"}})},
        CompileCase{"QuotedPhrase", "\"Joined The Game\"", with_groups({{"joined the game"}})},
        CompileCase{"TopicLag", "Lag",
                    with_groups({{"lag", "can't keep up", "running behind", "tick took",
                                  "timed out", "took too long"}})},
        CompileCase{"TopicWordNotPrefix", "lags", with_groups({{"lags"}})},
        CompileCase{"TopicKickedDropsItself", "kicked",
                    with_groups({{"kicked", "disconnect", "lost connection"}})},
        CompileCase{"TopicDc", "dc",
                    with_groups({{"dc", "disconnect", "lost connection", "connection reset",
                                  "timed out"}})},
        CompileCase{
            "TopicCrash", "crashed",
            with_groups({{"crashed", "exception", "crash", "fatal", "out of memory", "error"}})},
        CompileCase{"TopicJoin", "connect",
                    with_groups({{"connect", "connecting to", "joined the game", "logging in"}})},
        CompileCase{"TopicLeave", "left", with_groups({{"left", "left the game", "disconnect"}})},
        CompileCase{"TopicDeath", "dead",
                    with_groups({{"dead", "was slain", "fell", "burned", "drowned", "blew up",
                                  "was shot", "hit the ground", "died"}})},
        CompileCase{"TopicBan", "ban", with_groups({{"ban", "banned"}})},
        CompileCase{"TopicMute", "muted", with_groups({{"muted", "mute"}})},
        CompileCase{"TopicMoney", "bal", with_groups({{"bal", "balance", "$", "coins", "money"}})},
        CompileCase{"TopicWarp", "tp", with_groups({{"tp", "teleport", "warp"}})},
        CompileCase{"TopicFps", "fps", with_groups({{"fps", "frame"}})},
        CompileCase{"TopicPing", "ping", with_groups({{"ping", "latency", "ms"}})},
        CompileCase{"TopicMod", "mods", with_groups({{"mods", "mod", "fabric", "mixin"}})},
        CompileCase{"TopicChunk", "chunks", with_groups({{"chunks", "chunk"}})},
        CompileCase{"TopicLogin", "login", with_groups({{"login", "logging in", "authentic"}})},
        CompileCase{"SeveralWords", "lag|x  y", with_groups({{"lag", "x"}, {"y"}})}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

struct ClassifyCase {
  const char* name;
  std::string line;
  LineClass expected;
};

class ClassifyTest : public ::testing::TestWithParam<ClassifyCase> {};

TEST_P(ClassifyTest, ReadsTheLevelMarker) {
  EXPECT_EQ(classify_line(GetParam().line), GetParam().expected);
}

// "/INFO]", "/WARN]", "/ERROR]" and "/FATAL]" set the class, and FATAL counts as Error. "[CHAT]"
// wins over any level, and ERROR wins over WARN whatever their order. Markers are case-sensitive,
// and a line with none is Other.
INSTANTIATE_TEST_SUITE_P(
    Markers, ClassifyTest,
    ::testing::Values(
        ClassifyCase{"Info", "[17:00:00] [Render thread/INFO]: Loading", LineClass::Info},
        ClassifyCase{"Warn", "[17:00:00] [Server thread/WARN]: Can't keep up!", LineClass::Warn},
        ClassifyCase{"Error", "[17:00:00] [main/ERROR]: boom", LineClass::Error},
        ClassifyCase{"Fatal", "[17:00:00] [main/FATAL]: boom", LineClass::Error},
        ClassifyCase{"Chat", "[17:00:00] [Render thread/INFO]: [CHAT] <Steve> hi", LineClass::Chat},
        ClassifyCase{"ChatBeatsError", "[main/ERROR]: [CHAT] x", LineClass::Chat},
        ClassifyCase{"ErrorBeatsWarn", "[a/WARN]: [b/ERROR]", LineClass::Error},
        ClassifyCase{"CaseSensitive", "[main/error]: [chat] x", LineClass::Other},
        ClassifyCase{"NoMarker", "\tat net.minecraft.Foo.bar(Foo.java:1)", LineClass::Other},
        ClassifyCase{"Empty", "", LineClass::Other}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

struct StripCase {
  const char* name;
  std::string line;
  std::string cleaned;
};

class StripTest : public ::testing::TestWithParam<StripCase> {};

TEST_P(StripTest, DropsColourCodes) {
  EXPECT_EQ(strip_colour_codes(GetParam().line), GetParam().cleaned);
}

// Each "§" removes itself and the one whole character after it, even when that character is
// another "§". So "§§bc" keeps "bc", and "§§§bc" removes "§§" and then "§b", leaving "ac". A
// trailing "§" just goes.
INSTANTIATE_TEST_SUITE_P(Codes, StripTest,
                         ::testing::Values(StripCase{"None", "plain text", "plain text"},
                                           StripCase{"ColourAndReset", "\u00A7cERROR\u00A7r text",
                                                     "ERROR text"},
                                           StripCase{"DoubleSign", "a\u00A7\u00A7bc", "abc"},
                                           StripCase{"TripleSign", "a\u00A7\u00A7\u00A7bc", "ac"},
                                           StripCase{"CodeIsWholeCharacter", "\u00A7\u00E9x", "x"},
                                           StripCase{"SignAtEnd", "abc\u00A7", "abc"},
                                           StripCase{"OnlyCodes", "\u00A7a\u00A7l", ""}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// Logs of two files: a menu stretch and a visit to a.net in the first, visits to b.net and
// a.net in the second.
GameLogs two_files() {
  // File 0 holds three lines: menu, a.net, and the WARN line.
  GameLogs logs;
  logs.files.push_back(
      {"2024-05-01-1.log.gz",
       "2024-05-01",
       lines_of({"[17:00:00] [main/INFO]: menu", "[17:01:00] [main/INFO]: Connecting to a.net",
                 "[17:02:00] [main/WARN]: Can't keep up!"})});
  // File 1 holds four lines; the last ends in "§c", which listing removes.
  logs.files.push_back(
      {"latest.log",
       "2024-05-02",
       lines_of({"[18:00:00] [main/INFO]: Connecting to b.net",
                 "[18:01:00] [main/INFO]: [CHAT] <Steve> hi",
                 "[18:02:00] [main/INFO]: Connecting to a.net",
                 "[18:03:00] [main/ERROR]: \u00A7cboom"})});
  logs.visits = {{"-", "2024-05-01 17:00:00", 0, 0, 1},
                 {"a.net", "2024-05-01 17:01:00", 0, 1, 3},
                 {"b.net", "2024-05-02 18:00:00", 1, 0, 2},
                 {"a.net", "2024-05-02 18:02:00", 1, 2, 4}};
  return logs;
}

std::vector<std::uint64_t> line_numbers(const LogSearchResult& result) {
  std::vector<std::uint64_t> numbers;
  for (const auto& match : result.matches) numbers.push_back(match.line_number);
  return numbers;
}

TEST(RunLogQueryTest, EmptyQueryListsEveryLineNewestFirst) {
  const auto result = run_log_query(two_files(), compile_log_query(""), {});
  EXPECT_EQ(result.total, 7u);
  EXPECT_EQ(line_numbers(result), (std::vector<std::uint64_t>{4, 3, 2, 1, 3, 2, 1}));
  // The listed text is cleaned of its colour code, while the class still comes from "/ERROR]".
  EXPECT_EQ(result.matches.front(),
            (LogMatch{"latest.log", "[18:03:00] [main/ERROR]: boom", 4, LineClass::Error}));
  EXPECT_EQ(result.matches.back().file, "2024-05-01-1.log.gz");
}

TEST(RunLogQueryTest, ScopeChoosesServerOrSession) {
  const auto logs = two_files();
  const auto everything = compile_log_query("");

  const auto server = run_log_query(logs, everything, {std::nullopt, "a.net"});
  EXPECT_EQ(line_numbers(server), (std::vector<std::uint64_t>{4, 3, 3, 2}));

  const auto session = run_log_query(logs, everything, {2, "a.net"});
  EXPECT_EQ(line_numbers(session), (std::vector<std::uint64_t>{2, 1}));
  EXPECT_EQ(session.matches[0].file, "latest.log");

  const auto gone = run_log_query(logs, everything, {std::nullopt, "c.net"});
  EXPECT_EQ(gone.total, 0u);
  EXPECT_TRUE(gone.matches.empty());

  EXPECT_EQ(run_log_query(logs, everything, {99, std::nullopt}).total, 0u);
}

TEST(RunLogQueryTest, ListsAtMostFourHundredButCountsAll) {
  GameLogs logs;
  std::vector<std::string> lines;
  for (int i = 1; i <= 1000; ++i) lines.push_back("line " + std::to_string(i));
  logs.files.push_back({"latest.log", "2024-05-01", lines_of(lines)});
  logs.visits.push_back({"-", "2024-05-01 ", 0, 0, 1000});

  const auto result = run_log_query(logs, compile_log_query("line"), {});
  EXPECT_EQ(result.total, 1000u);
  ASSERT_EQ(result.matches.size(), max_log_matches);
  EXPECT_EQ(result.matches.front().line_number, 1000u);
  EXPECT_EQ(result.matches.back().line_number, 601u);
  EXPECT_EQ(result.matches.back().text, "line 601");
}

struct MatchCase {
  const char* name;
  std::string query;
  std::string line;
  bool matches;
};

class MatchTest : public ::testing::TestWithParam<MatchCase> {};

// A one-line file whose single visit covers it, so the query alone decides.
TEST_P(MatchTest, DecidesOneLine) {
  GameLogs logs;
  logs.files.push_back({"latest.log", "2024-05-01", lines_of({GetParam().line})});
  logs.visits.push_back({"-", "2024-05-01 ", 0, 0, 1});
  const auto result = run_log_query(logs, compile_log_query(GetParam().query), {});
  EXPECT_EQ(result.total, GetParam().matches ? 1u : 0u);
  EXPECT_EQ(result.matches.size(), result.total);
}

// Every word group must match, case-insensitively, against the text before colour stripping.
// "error" matches any ERROR line, and lines that mention exception or error, but not a plain WARN
// line or an INFO line saying only fatal. after: and before: compare the eight bytes inside a
// "[...]" closed at byte 9 as text, so "18:00:30" sorts after "18:00". An empty before: drops
// every line with a time, and lines without one always pass. from: matches the chat author in
// <name>, "name:" or "name »" form.
INSTANTIATE_TEST_SUITE_P(
    Lines, MatchTest,
    ::testing::Values(
        MatchCase{"LagFindsCantKeepUp", "lag", "[17:00:00] [Server thread/WARN]: Can't keep up!",
                  true},
        MatchCase{"WordsAllRequired", "lag kick", "[x/WARN]: Can't keep up!", false},
        MatchCase{"ErrorOnErrorLine", "error", "[x/ERROR]: something broke", true},
        MatchCase{"ErrorOnWarnWithException", "error", "[x/WARN]: an Exception happened", true},
        MatchCase{"ErrorOnInfoMentioningError", "error", "[x/INFO]: Error in module", true},
        MatchCase{"ErrorNotOnPlainWarn", "error", "[x/WARN]: something odd", false},
        MatchCase{"ErrorNotOnInfoWithFatalOnly", "error", "[x/INFO]: fatal", false},
        MatchCase{"LevelWarnOnWarn", "level:warn", "[x/WARN]: odd", true},
        MatchCase{"LevelWarnNotInfo", "level:warn", "[x/INFO]: fine", false},
        MatchCase{"LevelWarnNotChat", "level:warn", "[x/INFO]: [CHAT] hi", false},
        MatchCase{"LevelWarnOrChat", "level:warn|chat", "[x/INFO]: [CHAT] hi", true},
        MatchCase{"LevelErrAdmitsException", "level:err", "[x/INFO]: exception in x", true},
        MatchCase{"LevelErrNotPlainInfo", "level:err", "[x/INFO]: fine", false},
        MatchCase{"LevelUnknownOnlyMatchesAll", "level:bogus", "[x/INFO]: fine", true},
        MatchCase{"ChatOnlyChat", "chat", "[x/INFO]: [CHAT] hi", true},
        MatchCase{"ChatOnlyNotInfo", "chat:", "[x/INFO]: hi", false},
        MatchCase{"FromAngle", "chat from:steve", "[x/INFO]: [CHAT] <Steve> hi", true},
        MatchCase{"FromColon", "chat from:steve", "[x/INFO]: [CHAT] Steve: hi", true},
        MatchCase{"FromGuillemet", "from:steve", "[CHAT] [VIP] Steve \u00BB hi", true},
        MatchCase{"FromOtherAuthor", "chat from:steve", "[x/INFO]: [CHAT] <Alex> steve?", false},
        MatchCase{"AfterKeepsLater", "after:17:30", "[17:30:05] [x/INFO]: a", true},
        MatchCase{"AfterDropsEarlier", "after:17:30", "[17:29:59] [x/INFO]: a", false},
        MatchCase{"BeforeDropsLongerText", "before:18:00", "[18:00:30] [x/INFO]: a", false},
        MatchCase{"BeforeKeepsEarlier", "before:18:00", "[17:59:59] [x/INFO]: a", true},
        MatchCase{"EmptyBeforeDropsTimed", "before:", "[00:00:00] [x/INFO]: a", false},
        MatchCase{"EmptyBeforeKeepsUntimed", "before:", "\tat Foo.bar(Foo.java:1)", true},
        MatchCase{"EmptyAfterKeepsAll", "after:", "[00:00:00] [x/INFO]: a", true},
        MatchCase{"WindowNeedsClosingBracketAt9", "before:00", "[17:00:00 x", true},
        MatchCase{"QuotedPhrase", "\"joined the game\"", "Steve joined the game", true},
        MatchCase{"QuotedPhraseIsOneText", "\"joined the game\"", "the game joined", false},
        MatchCase{"ExcludedHides", "-mixin", "[x/WARN]: Mixin apply failed", false},
        MatchCase{"ExcludedKeepsOthers", "-mixin", "[x/WARN]: other", true},
        MatchCase{"EitherFirst", "a|b", "xax", true}, MatchCase{"EitherSecond", "a|b", "xbx", true},
        MatchCase{"EitherNeither", "a|b", "xcx", false},
        MatchCase{"LoneBarMatchesNothing", "|", "anything", false},
        MatchCase{"CaseInsensitiveWords", "STEVE", "<steve> hi", true},
        MatchCase{"MatchesBeforeColourStripping", "cboom", "\u00A7cboom", true}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// Class and text both come from the cleaned line, so "[x/§aWARN]" is read as Warn. The newest line
// is listed first.
TEST(RunLogQueryTest, ListedTextAndClassComeFromTheCleanedLine) {
  GameLogs logs;
  logs.files.push_back(
      {"latest.log", "", lines_of({"\u00A7cERROR\u00A7r text", "[x/\u00A7aWARN]: y"})});
  logs.visits.push_back({"-", " ", 0, 0, 2});
  const auto result = run_log_query(logs, compile_log_query(""), {});
  ASSERT_EQ(result.matches.size(), 2u);
  EXPECT_EQ(result.matches[0].text, "[x/WARN]: y");
  EXPECT_EQ(result.matches[0].line_class, LineClass::Warn);
  EXPECT_EQ(result.matches[1].text, "ERROR text");
}

}  // namespace
}  // namespace velka
