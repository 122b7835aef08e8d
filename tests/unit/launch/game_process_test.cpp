#include "launch/game_process.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <regex>

#include "harness/processes.h"
#include "harness/system_values.h"
#include "launch/handoff.h"
#include "launch/launch_fingerprint.h"
#include "unit/launch/stand_in_support.h"
#include "util/path_text.h"

namespace velka {
namespace {

namespace fs = std::filesystem;
using platform::ChildProcess;
using platform::ExitStatus;
using test::StandInFolder;

std::string contents(const fs::path& path) {
  return read_whole_file(path).value_or("<missing>");
}

ChildProcess spawn_ok(const LaunchSpec& spec) {
  Result<ChildProcess> child = spawn_game_process(spec);
  EXPECT_TRUE(child.ok()) << child.error();
  if (!child) std::abort();
  return std::move(*child);
}

TEST(GameProcess, PlainStartRunsTheProgramWithItsOutputInTheLog) {
  StandInFolder folder;
  test::ScopedEnvironment env;
  env.set("STAND_IN_PLAY_MS", "0");
  ChildProcess game = spawn_ok(folder.spec(false, {"two words", "--width", "1280"}));
  const Result<ExitStatus> status = game.wait();
  ASSERT_TRUE(status.ok());
  EXPECT_EQ(*status, (ExitStatus{0, 0}));

  EXPECT_EQ(contents(folder.log_file()), "stand-in game output\nstand-in game diagnostics\n");
  EXPECT_EQ(folder.events_after("arg "),
            (std::vector<std::string>{"-Xmx1024M", "--gameDir", folder.root().string(), "two words",
                                      "--width", "1280"}));
  EXPECT_EQ(folder.events_after("cwd "), std::vector<std::string>{folder.root().string()});
  EXPECT_TRUE(folder.has_event("stdin other")) << "a plain start reads the null device";
  EXPECT_TRUE(folder.inherited_only_standard_streams())
      << "no descriptor of the launcher is inherited";
  EXPECT_TRUE(folder.has_event("visible"));
  EXPECT_FALSE(fs::exists(folder.handoff_dir())) << "a plain start has no marker folder";
  EXPECT_TRUE(fs::exists(folder.root() / "logs" / "startup-time.txt"));
}

TEST(GameProcess, EveryStartTruncatesTheLogAlsoAStoppedPreStart) {
  StandInFolder folder;
  fs::create_directories(folder.log_file().parent_path());
  std::ofstream(folder.log_file()) << std::string(10'000, 'x');

  test::ScopedEnvironment env;
  env.set("STAND_IN_SCENARIO", "never_ready");
  GameSession session;
  ASSERT_TRUE(spawn_for_handoff(session, {}, [&](const LaunchIdentity&) {
                return Result<LaunchSpec>(folder.spec(true));
              }).ok());
  ASSERT_TRUE(folder.wait_for_event("stdin pipe"));
  stop_game(session);
  EXPECT_EQ(contents(folder.log_file()).find('x'), std::string::npos);
}

TEST(GameProcess, StartErrors) {
  StandInFolder folder;
  LaunchSpec log_is_a_folder = folder.spec(false);
  log_is_a_folder.log_file = folder.root();
  const Result<ChildProcess> no_log = spawn_game_process(log_is_a_folder);
  ASSERT_FALSE(no_log.ok());
  EXPECT_EQ(no_log.error(), "log file " + path_text(folder.root()) + ": " +
                                test::writing_error_text(test::Obstacle::folder_in_the_way));

  LaunchSpec no_java = folder.spec(true);
  no_java.java_program = folder.root() / "runtime" / "jre" / "bin" / "java";
  const Result<ChildProcess> not_started = spawn_game_process(no_java);
  ASSERT_FALSE(not_started.ok());
  EXPECT_EQ(not_started.error(),
            "could not start Java: " + test::missing_program_text(no_java.java_program));
  EXPECT_EQ(contents(folder.log_file()), "") << "the log stays, empty";
}

TEST(GameProcess, HandOffStartDeletesStaleMarkersBeforeTheGameStarts) {
  StandInFolder folder;
  fs::create_directories(folder.handoff_dir());
  for (const std::string_view marker : {ready_marker, shown_marker, closing_marker}) {
    std::ofstream(folder.handoff_dir() / marker) << "1000";
  }
  // This stand-in leaves old markers alone and loads slowly, so only the launcher can have
  // deleted them, and a `ready` seen afterwards is the new game's.
  test::ScopedEnvironment env;
  env.set("STAND_IN_SCENARIO", "slow_ready_stale_markers");
  const long long before = test::unix_millis_now();
  std::optional<ChildProcess> game = spawn_ok(folder.spec(true));
  test::GameReaper reaper(game);
  EXPECT_FALSE(fs::exists(folder.handoff_dir() / shown_marker));
  EXPECT_FALSE(fs::exists(folder.handoff_dir() / closing_marker));
  ASSERT_TRUE(test::wait_until([&] { return marker_present(folder.handoff_dir(), ready_marker); }));
  const std::optional<long long> ready_at = folder.marker_time("ready");
  ASSERT_TRUE(ready_at);
  EXPECT_GE(*ready_at, before) << "the stale `ready` was deleted; this one is the new game's";
  EXPECT_LE(*ready_at, test::unix_millis_now());
  EXPECT_TRUE(folder.has_event("stdin pipe"));
  EXPECT_TRUE(folder.inherited_only_standard_streams())
      << "the pipe's writing end stays with the launcher";
  EXPECT_FALSE(marker_present(folder.handoff_dir(), shown_marker));
}

TEST(GameProcess, HandOffShowsTheGameAndJoinsTheServer) {
  struct Case {
    std::string name;
    std::optional<std::string> server;
    std::string line;
    std::optional<std::string> join;
  };
  const std::vector<Case> cases = {
      {"no server", std::nullopt, "show", std::nullopt},
      {"empty server", "", "show", std::nullopt},
      {"server", "mc.example.net:25565", "show join=mc.example.net:25565", "mc.example.net:25565"},
      {"line breaks in the server", "play.example\r\nquit\rx\n", "show join=play.examplequitx",
       "play.examplequitx"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    StandInFolder folder;
    std::optional<ChildProcess> game = spawn_ok(folder.spec(true));
    test::GameReaper reaper(game);
    ASSERT_TRUE(
        test::wait_until([&] { return marker_present(folder.handoff_dir(), ready_marker); }));
    const long long before = test::unix_millis_now();
    ASSERT_TRUE(send_handoff_show(*game, test.server).ok());
    ASSERT_TRUE(
        test::wait_until([&] { return marker_present(folder.handoff_dir(), shown_marker); }));
    const std::optional<long long> shown_at = folder.marker_time("shown");
    ASSERT_TRUE(shown_at);
    EXPECT_GE(*shown_at, before);
    EXPECT_EQ(folder.events_after("line "), std::vector<std::string>{test.line})
        << "exactly one line, and nothing after it";
    EXPECT_EQ(folder.events_after("join "),
              test.join ? std::vector<std::string>{*test.join} : std::vector<std::string>{});
    EXPECT_FALSE(folder.has_event("quit"));
  }
}

TEST(GameProcess, ShowSentWhileLoadingIsCarriedOutOnceLoaded) {
  StandInFolder folder;
  test::ScopedEnvironment env;
  env.set("STAND_IN_LOAD_MS", "300");
  std::optional<ChildProcess> game = spawn_ok(folder.spec(true));
  test::GameReaper reaper(game);
  ASSERT_TRUE(send_handoff_show(*game, "example.org").ok());
  ASSERT_TRUE(test::wait_until([&] { return marker_present(folder.handoff_dir(), shown_marker); }));
  EXPECT_LE(folder.marker_time("ready"), folder.marker_time("shown"));
  EXPECT_EQ(folder.events_after("join "), std::vector<std::string>{"example.org"});
}

TEST(GameProcess, HandOffLineToAPlainStartIsRefused) {
  StandInFolder folder;
  std::optional<ChildProcess> game = spawn_ok(folder.spec(false));
  test::GameReaper reaper(game);
  const Status sent = send_handoff_show(*game, std::nullopt);
  ASSERT_FALSE(sent.ok());
  EXPECT_EQ(sent.error(), "the game was not started for handoff");
}

// This test program keeps SIGPIPE's default action, which would end it on a write to a
// pipe whose reader is gone.
TEST(GameProcess, HandOffToAGoneGameIsAnErrorNotASignal) {
  const test::DefaultBrokenPipeAction as_by_default;
  struct Case {
    std::string scenario;
    bool ends;
  };
  for (const Case& test :
       {Case{"crash_before_ready", true}, Case{"close_input_after_ready", false}}) {
    SCOPED_TRACE(test.scenario);
    if (!test.ends && test::case_left_out(test.scenario, test::closed_input_unseen_reason())) {
      continue;
    }
    StandInFolder folder;
    test::ScopedEnvironment env;
    env.set("STAND_IN_SCENARIO", test.scenario);
    std::optional<ChildProcess> game = spawn_ok(folder.spec(true));
    test::GameReaper reaper(game);
    if (test.ends) {
      ASSERT_TRUE(test::wait_for_exit(*game));
    } else {
      ASSERT_TRUE(folder.wait_for_event("input closed"));
    }
    // Under wine the ended game's end of the pipe closes a moment after its end is seen; a
    // line written before goes into the pipe's buffer.
    Status sent;
    test::wait_until([&] {
      sent = send_handoff_show(*game, "example.org");
      return !sent.ok();
    });
    ASSERT_FALSE(sent.ok());
    EXPECT_EQ(sent.error(), "handoff: " + test::broken_pipe_text());
  }
}

TEST(GameProcess, ExitStatusTexts) {
  struct Case {
    std::string name;
    std::string scenario;
    std::string exit_code;
    std::string signal;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"clean exit", "normal", "", "", "exit code: 0"},
      {"crash with a code", "crash_before_ready", "", "", "exit code: 1"},
      {"other code", "crash_before_ready", "3", "", "exit code: 3"},
      {"large code", "normal", "255", "", "exit code: 255"},
      {"ended by a signal", "crash_before_ready", "", std::to_string(SIGTERM),
       "signal: " + std::to_string(SIGTERM)},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    if (!test.signal.empty() &&
        test::case_left_out(test.name, test::signals_unavailable_reason())) {
      continue;
    }
    StandInFolder folder;
    test::ScopedEnvironment env;
    env.set("STAND_IN_SCENARIO", test.scenario)
        .set("STAND_IN_PLAY_MS", "0")
        .set("STAND_IN_EXIT_CODE", test.exit_code)
        .set("STAND_IN_SIGNAL", test.signal);
    ChildProcess game = spawn_ok(folder.spec(test.scenario == "normal" ? false : true));
    const Result<ExitStatus> status = game.wait();
    ASSERT_TRUE(status.ok());
    EXPECT_EQ(platform::exit_status_text(*status), test.text);
  }
}

LaunchSpecBuilder builder_for(const LaunchSpec& spec) {
  return [spec](const LaunchIdentity&) { return Result<LaunchSpec>(spec); };
}

TEST(GameProcess, SpawnForHandoffRecordsTheNewGame) {
  StandInFolder folder;
  LaunchSpec spec = folder.spec(true);
  spec.join_server = "join.example";
  GameSession session;
  session.stop_requested = true;
  session.handed_off = true;  // of a game that has ended
  session.prestart = Prestart{.fingerprint = "old", .ready_seen = true};
  LaunchIdentity seen;
  const auto before = std::chrono::steady_clock::now();
  const Status started =
      spawn_for_handoff(session, test::identity_named("Steve"), [&](const LaunchIdentity& id) {
        seen = id;
        return Result<LaunchSpec>(spec);
      });
  const auto after = std::chrono::steady_clock::now();
  test::GameReaper reaper(session.game);
  ASSERT_TRUE(started.ok()) << started.error();
  EXPECT_EQ(seen.name, "Steve");
  ASSERT_TRUE(session.game);
  EXPECT_TRUE(session.game->has_input_pipe());
  EXPECT_FALSE(session.stop_requested);
  EXPECT_FALSE(session.handed_off);
  ASSERT_TRUE(session.prestart);
  EXPECT_EQ(session.prestart->fingerprint, preload_fingerprint(spec));
  EXPECT_EQ(session.prestart->join_server, "join.example");
  EXPECT_GE(session.prestart->spawned_at, before);
  EXPECT_LE(session.prestart->spawned_at, after);
  EXPECT_FALSE(session.prestart->ready_seen);
}

TEST(GameProcess, SpawnForHandoffErrorsLeaveTheSessionAlone) {
  StandInFolder folder;
  LaunchSpec no_java = folder.spec(true);
  no_java.java_program = folder.root() / "missing-java";
  struct Case {
    std::string name;
    LaunchSpecBuilder build;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"build",
       [](const LaunchIdentity&) {
         return Result<LaunchSpec>(Error{"the Java path in Options does not exist"});
       },
       "the Java path in Options does not exist"},
      {"spawn", builder_for(no_java),
       "could not start Java: " + test::missing_program_text(no_java.java_program)},
  };
  for (const Case& test : cases) {
    GameSession session;
    session.stop_requested = true;
    const Status started = spawn_for_handoff(session, {}, test.build);
    ASSERT_FALSE(started.ok()) << test.name;
    EXPECT_EQ(started.error(), test.error) << test.name;
    EXPECT_FALSE(session.game) << test.name;
    EXPECT_FALSE(session.prestart) << test.name;
    EXPECT_TRUE(session.stop_requested) << test.name;
  }
}

// Another hand-off run holding the marker folder: nothing starts, no marker is touched, and
// the session stays as it was.
TEST(GameProcess, SpawnForHandoffRefusesAMarkerFolderClaimedElsewhere) {
  StandInFolder folder;
  Result<MarkerFolderClaim> elsewhere = MarkerFolderClaim::take(folder.handoff_dir());
  ASSERT_TRUE(elsewhere.ok()) << elsewhere.error();
  std::ofstream(folder.handoff_dir() / ready_marker) << "1";
  GameSession session;
  session.keep_crash_log = true;
  const Status started = spawn_for_handoff(session, {}, builder_for(folder.spec(true)));
  ASSERT_FALSE(started.ok());
  EXPECT_EQ(started.error(), "the hand-off folder " + folder.handoff_dir().string() +
                                 " is in use by another game start");
  EXPECT_FALSE(session.game);
  EXPECT_FALSE(session.prestart);
  EXPECT_FALSE(session.marker_claim);
  EXPECT_TRUE(session.keep_crash_log);
  EXPECT_TRUE(marker_present(folder.handoff_dir(), ready_marker));
  EXPECT_FALSE(fs::exists(folder.record_file())) << "no game started";
}

// The session holds the folder from the pre-start until the game is stopped; a new
// pre-start in the same session keeps holding it.
TEST(GameProcess, TheSessionHoldsTheMarkerFolderWhileItHoldsTheGame) {
  StandInFolder folder;
  GameSession session;
  ASSERT_TRUE(spawn_for_handoff(session, {}, builder_for(folder.spec(true))).ok());
  EXPECT_FALSE(MarkerFolderClaim::take(folder.handoff_dir()).ok());
  ASSERT_TRUE(spawn_for_handoff(session, {}, builder_for(folder.spec(true))).ok())
      << "the session's own claim does not stand in its way";
  EXPECT_FALSE(MarkerFolderClaim::take(folder.handoff_dir()).ok());
  stop_game(session);
  EXPECT_FALSE(session.marker_claim);
  EXPECT_TRUE(MarkerFolderClaim::take(folder.handoff_dir()).ok());
}

// A game that takes `ready` but never reads: the hand-off line, longer than the pipe holds,
// fails at the write's limit instead of waiting for the game.
TEST(GameProcess, HandOffToAGameThatNeverReadsFailsAtTheLimit) {
  test::ScopedEnvironment environment;
  environment.set("STAND_IN_SCENARIO", "never_reads_input");
  StandInFolder folder;
  std::optional<ChildProcess> game = spawn_ok(folder.spec(true));
  test::GameReaper reaper(game);
  ASSERT_TRUE(folder.wait_for_event("ready"));
  const auto start = std::chrono::steady_clock::now();
  const Status sent = send_handoff_show(*game, std::string(1 << 20, 'a'));
  const auto took = std::chrono::steady_clock::now() - start;
  ASSERT_FALSE(sent.ok());
  EXPECT_TRUE(std::regex_match(
      sent.error(),
      std::regex("handoff: timed out after 1000 ms with \\d+ of 1048587 bytes written")))
      << sent.error();
  EXPECT_GE(took, handoff_write_limit);
  EXPECT_LT(took, std::chrono::seconds(30));
}

// The older game is let go, not stopped; its input closes, and a hidden game then ends
// itself.
TEST(GameProcess, SpawnForHandoffReleasesAnOlderGame) {
  StandInFolder older_folder;
  StandInFolder folder;
  GameSession session;
  ASSERT_TRUE(spawn_for_handoff(session, {}, builder_for(older_folder.spec(true))).ok());
  const platform::ProcessId older = session.game->id();
  ASSERT_TRUE(older_folder.wait_for_event("ready"));
  ASSERT_TRUE(spawn_for_handoff(session, {}, builder_for(folder.spec(true))).ok());
  test::GameReaper reaper(session.game);
  EXPECT_NE(session.game->id(), older);
  EXPECT_TRUE(older_folder.wait_for_event("input ended"));
  EXPECT_TRUE(older_folder.wait_for_event("stdin pipe"));
}

TEST(GameProcess, FirstHandOffStartAfterACrashKeepsTheCrashedGamesLog) {
  StandInFolder folder;
  fs::create_directories(folder.log_file().parent_path());
  const fs::path crash_log = folder.log_file().parent_path() / crash_log_name;
  GameSession session;
  std::ofstream(folder.log_file(), std::ios::binary) << "the crashed game's output\n";
  session.keep_crash_log = true;
  ASSERT_TRUE(spawn_for_handoff(session, {}, builder_for(folder.spec(true))).ok());
  EXPECT_FALSE(session.keep_crash_log);
  EXPECT_EQ(contents(crash_log), "the crashed game's output\n");
  ASSERT_TRUE(folder.wait_for_event("ready"));
  EXPECT_EQ(contents(folder.log_file()), "stand-in game output\nstand-in game diagnostics\n");

  stop_game(session);
  ASSERT_TRUE(spawn_for_handoff(session, {}, builder_for(folder.spec(true))).ok());
  test::GameReaper reaper(session.game);
  EXPECT_EQ(contents(crash_log), "the crashed game's output\n")
      << "a later start without a crash keeps the kept log too";
}

TEST(GameProcess, StopGameEndsAHiddenGameOnly) {
  StandInFolder folder;
  GameSession session;
  ASSERT_TRUE(spawn_for_handoff(session, {}, builder_for(folder.spec(true))).ok());
  ASSERT_TRUE(folder.wait_for_event("ready"));
  const platform::ProcessId pid = session.game->id();
  session.prestart_due = std::chrono::steady_clock::now();
  stop_game(session);
  EXPECT_FALSE(session.game);
  EXPECT_FALSE(session.prestart);
  EXPECT_TRUE(session.prestart_due) << "timers stay as they are";
  EXPECT_TRUE(test::process_gone(pid)) << "the game has ended and been collected";

  ASSERT_TRUE(spawn_for_handoff(session, {}, builder_for(folder.spec(true))).ok());
  test::GameReaper reaper(session.game);
  session.handed_off = true;
  stop_game(session);
  ASSERT_TRUE(session.game) << "a handed-over game is never stopped here";
  EXPECT_TRUE(session.prestart);
  const Result<std::optional<ExitStatus>> running = session.game->try_wait();
  ASSERT_TRUE(running.ok());
  EXPECT_FALSE(running->has_value());

  GameSession no_game;
  no_game.prestart = Prestart{};
  stop_game(no_game);
  EXPECT_FALSE(no_game.prestart);
}

}  // namespace
}  // namespace velka

namespace velka {
namespace {

TEST(PreloadPolicy, OnAndOffDecideAloneAndAnythingElseAsksForMemory) {
  constexpr std::uint64_t unit = std::uint64_t{16} << 20;  // the policy counts 16 MiB units
  struct Case {
    const char* policy;
    std::optional<std::uint64_t> memory;
    bool allowed;
  };
  const Case cases[] = {
      {"on", std::nullopt, true},  {"on", 1 * unit, true},         {"off", 64 * 1024 * unit, false},
      {"auto", 475 * unit, true},  {"auto", 476 * unit - 1, true}, {"auto", 475 * unit - 1, false},
      {"auto", 474 * unit, false}, {"auto", std::nullopt, false},  {"", 1024 * unit, true},
      {"ON", 100 * unit, false},
  };
  for (const Case& c : cases) {
    int asked = 0;
    const MemoryQuery query = [&] {
      ++asked;
      return c.memory;
    };
    EXPECT_EQ(preload_allowed(c.policy, query), c.allowed) << c.policy;
    const std::string_view policy = c.policy;
    EXPECT_EQ(asked, policy == "on" || policy == "off" ? 0 : 1) << c.policy;
  }
}

}  // namespace
}  // namespace velka
