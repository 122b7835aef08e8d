#include "app/features/launch_feature.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "harness/whole_file.h"
#include "launch/handoff.h"
#include "unit/launch/stand_in_support.h"

namespace velka {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Durations of at least an hour show hours and zero-padded minutes and drop the seconds, so 3h
// 5min 9s reads "3h 05m". Durations of at least a minute show minutes and padded seconds. Shorter
// ones show whole seconds, negative ones read "0s", and the hour count has no two-digit cap.
TEST(PlayTimeText, HoursMinutesOrSeconds) {
  const std::vector<std::pair<std::chrono::seconds, std::string>> cases = {
      {3h + 5min + 9s, "3h 05m"},
      {1h, "1h 00m"},
      {65s, "1m 05s"},
      {60s, "1m 00s"},
      {59s, "59s"},
      {0s, "0s"},
      {-3s, "0s"},
      {100h, "100h 00m"},
  };
  for (const auto& [played, text] : cases) EXPECT_EQ(play_time_text(played), text);
}

// A plain exit code passes through unchanged, and a signal is reported as 128 plus its number, the
// way shells report it: 9 gives 137, 15 gives 143 and 11 gives 139. In these cases exit_code is -1
// whenever a signal is set.
TEST(ReportedExitCode, CodesAsTheyAreSignalsAsShellsReportThem) {
  const std::vector<std::pair<platform::ExitStatus, std::int32_t>> cases = {
      {{.exit_code = 0}, 0},
      {{.exit_code = 1}, 1},
      {{.exit_code = 255}, 255},
      {{.exit_code = -1, .signal = 9}, 137},
      {{.exit_code = -1, .signal = 15}, 143},
      {{.exit_code = -1, .signal = 11}, 139},
  };
  for (const auto& [status, code] : cases) EXPECT_EQ(reported_exit_code(status), code);
}

// A launch controller over a data folder with the stand-in game as the custom Java program,
// a steady clock the test moves, and recorders for the window's operations.
class LaunchFeatureTest : public ::testing::Test {
 protected:
  LaunchFeatureTest() {
    shared.settings_file = folder.root() / "vkclient.json";
    shared.config.java_path = VELKA_STAND_IN_GAME;
    shared.config.preload = "on";
    environment.set("STAND_IN_LIMIT_MS", "60000");
  }

  void TearDown() override {
    if (!feature) return;
    // A handed-over game is the player's and keeps running: the test ends it itself.
    feature->stop_handed_over_game();
    // on_window_closing then ends whatever the window still holds, such as a pre-started game that
    // was never handed over.
    feature->on_window_closing();
  }

  // Every service reads the fixture's fields when it is called, not when it is built. A test can
  // therefore change install_state, token_expired, player or total_memory after the feature
  // exists, and the next call sees the change. emplace replaces any earlier feature, which gives
  // each loop iteration a fresh controller.
  LaunchFeature& make_feature() {
    LaunchServices services{
        .launch_context = launch_context(DataLayout(folder.root())),
        .total_memory = [this] { return total_memory; },
        .install_state = [this] { return install_state; },
        .install_busy = [this] { return install_busy; },
        .start_install = [this] { ++installs_started; },
        .fresh_session = [this]() -> SessionAnswer {
          // Counting the asks lets a test check that a refresh does not start another refresh.
          ++fresh_session_asks;
          // RefreshPending makes the launch wait for on_refresh_ended instead of starting.
          if (token_expired) return RefreshPending{};
          return test::identity_named(player);
        },
        .current_identity = [this]() -> Result<LaunchIdentity> {
          // This error becomes the status text when a refresh ends with a token that is still
          // expired.
          if (token_expired) return Error{"the Microsoft session expired, sign in again"};
          return test::identity_named(player);
        },
        .warm_file_cache = [this](const CancelToken&) { ++warm_ups; },
    };
    // The clock reads `now`, so delays such as 300 ms are checked exactly by adding to `now` and
    // polling.
    feature.emplace(shared, std::move(services), Clock{.steady_now = [this] { return now; }});
    // The window operations only count calls. The waiter's counters are atomic and are checked
    // with wait_until without polling.
    feature->set_window({
        .hide = [this] { ++hides; },
        .focus = [this] { ++focuses; },
        .click = [this] { ++clicks; },
        .open_log_tracker = [this] { ++log_trackers; },
        .close_settings = [this] { ++settings_closes; },
        .waiter = {.show_and_raise = [this] { ++waiter_shows; },
                   .repaint = [this] { ++waiter_repaints; }},
    });
    return *feature;
  }

  // Polls as the window's frames would, until the condition holds.
  bool poll_until(const std::function<bool()>& condition) {
    // poll() runs before each check, so the feature makes progress only the way the window drives
    // it, one frame at a time.
    return test::wait_until([&] {
      feature->poll();
      return condition();
    });
  }

  // When it is left empty, the "auto" policy sees a failed memory query and counts it as too
  // little memory.
  std::optional<std::uint64_t> total_memory;  // none: the query fails

  bool game_held() const { return feature->session().game.has_value(); }
  // This dereferences the optional game, so call it only after game_held() is true.
  platform::ProcessId game_id() const { return feature->session().game->id(); }
  std::string status_text() const { return shared.status ? shared.status->text : "<none>"; }
  bool status_is_error() const { return shared.status && shared.status->is_error; }

  // Pre-started and handed over: the state every game-end case starts from.
  void hand_over() {
    // An ASSERT inside this void helper returns only from the helper, so the calling test goes on
    // after a failure here.
    feature->on_found_installed();
    ASSERT_TRUE(game_held());
    feature->press_play();
    ASSERT_TRUE(feature->loading());
    // handed_off becomes true only through polls, while loading is already true right after
    // press_play.
    ASSERT_TRUE(poll_until([&] { return feature->handed_off(); }));
  }

  // The feature is the last member declared, so it is destroyed first, before the folder and
  // environment its game relies on.
  test::StandInFolder folder;
  test::ScopedEnvironment environment;
  SharedState shared;
  // The clock starts at the real steady time and after that moves only when a test adds to it.
  SteadyTime now = std::chrono::steady_clock::now();
  InstallState install_state = InstallState::ready;
  bool install_busy = false;
  bool token_expired = false;
  std::string player = "Steve";
  int installs_started = 0;
  int fresh_session_asks = 0;
  std::atomic<int> warm_ups = 0;
  int hides = 0;
  int focuses = 0;
  int clicks = 0;
  int log_trackers = 0;
  int settings_closes = 0;
  std::atomic<int> waiter_shows = 0;
  std::atomic<int> waiter_repaints = 0;
  std::optional<LaunchFeature> feature;
};

TEST_F(LaunchFeatureTest, FoundInstalledPreStartsOrWarmsTheFileCacheByPolicy) {
  struct Case {
    std::string policy;
    bool prestarts;
  };
  for (const Case& test : {Case{"on", true}, Case{"off", false}, Case{"auto", false}}) {
    SCOPED_TRACE(test.policy);
    shared.config.preload = test.policy;  // "auto" with a failed memory query: no pre-start
    // The fixture lives through the whole loop, so the counter is reset for each policy.
    warm_ups = 0;
    LaunchFeature& launch = make_feature();
    launch.on_found_installed();
    EXPECT_EQ(game_held(), test.prestarts);
    if (test.prestarts) {
      // A pre-started game counts only once the controller has seen it become ready. The other
      // policies warm the file cache exactly once instead.
      EXPECT_TRUE(poll_until([&] { return launch.session().prestart->ready_seen; }));
    } else {
      EXPECT_TRUE(poll_until([&] { return warm_ups == 1; }));
    }
    // Closing the window ends the pre-started game before the next policy builds a new feature.
    launch.on_window_closing();
    EXPECT_FALSE(game_held());
  }
}

TEST_F(LaunchFeatureTest, HandOffKeepsThePreStartedGameAndReportsTheCleanExit) {
  // Long enough that the poll surely sees the hand-off before the end.
  environment.set("STAND_IN_PLAY_MS", "1500");
  // close_on_game_exit makes a clean end schedule the launcher's close, which is checked at the
  // end of this test.
  shared.config.close_on_game_exit = true;
  LaunchFeature& launch = make_feature();
  launch.on_found_installed();
  ASSERT_TRUE(game_held()) << status_text();
  const platform::ProcessId prestarted = game_id();
  ASSERT_TRUE(poll_until([&] { return launch.session().prestart->ready_seen; }));
  // The 1234 ms pass on the fixture clock between the game's start and the poll that sees the
  // hand-off, so the launch record reads exactly "handoff_ms 1234".
  now += 1234ms;

  launch.press_play();
  EXPECT_EQ(game_id(), prestarted) << "the same settings keep the pre-started game";
  EXPECT_TRUE(launch.loading());
  // Play sounds one click and closes the settings.
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(settings_closes, 1);
  ASSERT_TRUE(poll_until([&] { return launch.handed_off(); }));
  EXPECT_FALSE(launch.loading());
  EXPECT_EQ(read_whole_file(folder.root() / "logs" / "last-launch.txt"), "handoff_ms 1234\n");
  EXPECT_EQ(hides, 1) << "keep_open hides the launcher while the game plays";
  EXPECT_FALSE(launch.session().close_due);

  // The game plays its time, shows `closing` and ends: the waiter brings the window back.
  now += 65s;
  ASSERT_TRUE(poll_until([&] { return !game_held(); }));
  EXPECT_TRUE(test::wait_until([&] { return waiter_shows == 1 && waiter_repaints == 1; }));
  EXPECT_EQ(status_text(), "game closed after 1m 05s");
  EXPECT_FALSE(status_is_error());
  EXPECT_EQ(focuses, 1);
  EXPECT_FALSE(launch.handed_off());
  EXPECT_FALSE(launch.session().keep_crash_log);
  // After a clean end with close_on_game_exit, the close is due 300 ms after the end was seen, and
  // not a millisecond earlier.
  EXPECT_FALSE(launch.close_due(now + 299ms));
  EXPECT_TRUE(launch.close_due(now + 300ms));
  ASSERT_TRUE(launch.session().prestart_due);
  // A new pre-start is scheduled 800 ms after the end, so a player coming back finds a hidden game
  // again.
  EXPECT_EQ(*launch.session().prestart_due, now + 800ms);
}

TEST_F(LaunchFeatureTest, WithoutKeepOpenTheLauncherClosesSoonAfterTheHandOff) {
  shared.config.keep_open = false;
  LaunchFeature& launch = make_feature();
  launch.press_play();  // no pre-start: Play starts the game and hands it over at once
  ASSERT_TRUE(game_held());
  now += 40ms;
  ASSERT_TRUE(poll_until([&] { return launch.handed_off(); }));
  // Here the game starts at press_play, so moving the clock 40 ms before the hand-off gives
  // "handoff_ms 40".
  EXPECT_EQ(read_whole_file(folder.root() / "logs" / "last-launch.txt"), "handoff_ms 40\n");
  EXPECT_EQ(hides, 0);
  // Without keep_open the window is never hidden and is due to close 200 ms after the hand-off.
  EXPECT_FALSE(launch.close_due(now + 199ms));
  EXPECT_TRUE(launch.close_due(now + 200ms));
  launch.on_window_closing();
  EXPECT_TRUE(game_held()) << "the player's game keeps running when the launcher closes";
}

TEST_F(LaunchFeatureTest, ChangedSettingsRestartThePreStartButAServerAloneDoesNot) {
  shared.config.quick_join = "first.example";
  LaunchFeature& launch = make_feature();
  launch.on_found_installed();
  ASSERT_TRUE(game_held());
  const platform::ProcessId first = game_id();
  shared.config.quick_join = "second.example";
  launch.press_play();
  EXPECT_EQ(game_id(), first);
  ASSERT_TRUE(folder.wait_for_event("line show join=first.example"));
  launch.cancel_loading();

  // A cancelled loading schedules the pre-start 300 ms later, which this poll runs.
  now += 300ms;
  launch.poll();  // the pre-start after ESC
  ASSERT_TRUE(game_held());
  const platform::ProcessId second = game_id();
  player = "Alex";  // the name is in the arguments, so the fingerprint changes
  launch.press_play();
  ASSERT_TRUE(game_held());
  EXPECT_NE(game_id(), second);
  EXPECT_TRUE(launch.loading());
}

TEST_F(LaunchFeatureTest, GameEndsAreReportedByHowTheyEnded) {
  struct Case {
    std::string name;
    std::string exit_code = {};
    std::string signal = {};
    bool open_logs_on_crash = true;
    std::string status = {};
    bool log_tracker = false;
  };
  const std::vector<Case> cases = {
      {.name = "crash, logs opened",
       .exit_code = "3",
       .status = "the game crashed (exit code 3), logs opened",
       .log_tracker = true},
      {.name = "crash, logs left closed",
       .exit_code = "3",
       .open_logs_on_crash = false,
       .status = "game exited with code 3, see Options, Open logs"},
      {.name = "killed by a signal",
       .signal = "9",
       .status = "the game crashed (exit code 137), logs opened",
       .log_tracker = true},
  };
  environment.set("STAND_IN_PLAY_MS", "1000");
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    // Signal cases are left out where the platform cannot send signals. The reason is reported by
    // the support code.
    if (!test.signal.empty() &&
        test::case_left_out(test.name, test::signals_unavailable_reason())) {
      continue;
    }
    // The ending variables are scoped to one case, so one case's exit code or signal never reaches
    // the next case's game.
    test::ScopedEnvironment ending;
    if (!test.exit_code.empty()) ending.set("STAND_IN_EXIT_CODE", test.exit_code);
    if (!test.signal.empty()) ending.set("STAND_IN_SIGNAL", test.signal);
    shared.config.open_logs_on_crash = test.open_logs_on_crash;
    shared.config.close_on_game_exit = true;
    log_trackers = 0;
    LaunchFeature& launch = make_feature();
    hand_over();
    ASSERT_TRUE(poll_until([&] { return !game_held(); }));
    EXPECT_EQ(status_text(), test.status);
    // Every ending in these cases is an error, whether or not the logs were opened.
    EXPECT_TRUE(status_is_error());
    EXPECT_EQ(log_trackers, test.log_tracker ? 1 : 0);
    EXPECT_FALSE(launch.session().close_due) << "a crash never closes the launcher";
    EXPECT_TRUE(launch.session().keep_crash_log);
  }
}

TEST_F(LaunchFeatureTest, StopGameReportsStoppedAndNeverCloses) {
  shared.config.close_on_game_exit = true;
  LaunchFeature& launch = make_feature();
  hand_over();
  EXPECT_TRUE(launch.can_stop_game());

  // Play on a game the player already has starts nothing and reports an error.
  launch.press_play();
  EXPECT_EQ(status_text(), "the game is already running");
  EXPECT_TRUE(status_is_error());

  launch.stop_handed_over_game();
  ASSERT_TRUE(poll_until([&] { return !game_held(); }));
  EXPECT_EQ(status_text(), "game stopped");
  EXPECT_FALSE(status_is_error());
  EXPECT_FALSE(launch.session().close_due);
  EXPECT_FALSE(launch.session().keep_crash_log) << "a stopped game did not crash";
  // The stop request is cleared once the stopped game has been seen to end.
  EXPECT_FALSE(launch.session().stop_requested);
}

TEST_F(LaunchFeatureTest, SecondLaunchWhileTheHandOffIsPendingDoesNothing) {
  LaunchFeature& launch = make_feature();
  launch.on_found_installed();
  launch.press_play();
  // The second press comes while the hand-off is still pending, so it neither clicks nor sends a
  // second line.
  launch.press_play();
  EXPECT_EQ(clicks, 1);
  ASSERT_TRUE(poll_until([&] { return launch.handed_off(); }));
  ASSERT_TRUE(folder.wait_for_event("shown"));
  EXPECT_EQ(folder.events_after("line ").size(), 1u);
}

TEST_F(LaunchFeatureTest, LaunchWhileTheGameClosesPlaysAgainOnceItHasEnded) {
  // The short play time and long closing time leave a window in which Play lands while the game is
  // still closing.
  environment.set("STAND_IN_PLAY_MS", "200").set("STAND_IN_CLOSING_MS", "1500");
  LaunchFeature& launch = make_feature();
  hand_over();
  const platform::ProcessId first = game_id();
  // Waits until the game has written its closing marker to the hand-off folder.
  ASSERT_TRUE(
      test::wait_until([&] { return marker_present(folder.handoff_dir(), closing_marker); }));

  launch.press_play();
  EXPECT_TRUE(launch.session().launch_again_after_close);
  EXPECT_TRUE(launch.loading()) << "the LOADING screen waits for the new game";
  // Each press_play clicks, including the one that arrives while the game closes.
  EXPECT_EQ(clicks, 2);
  EXPECT_TRUE(game_held());
  EXPECT_EQ(game_id(), first) << "nothing starts before the closing game has ended";

  // The queued launch starts a new game only after the closing one has ended, and it is not a
  // pre-start.
  ASSERT_TRUE(poll_until([&] { return game_held() && game_id() != first; }));
  EXPECT_FALSE(launch.session().launch_again_after_close);
  EXPECT_FALSE(launch.session().prestart_due) << "the launch replaces the pre-start";
  EXPECT_TRUE(poll_until([&] { return launch.handed_off(); }));
}

TEST_F(LaunchFeatureTest, EscapeOnLoadingStopsTheGameAndPreStartsLater) {
  // With "ignore_show" the game never finishes the hand-off, which keeps LOADING on screen so that
  // ESC can be pressed.
  environment.set("STAND_IN_SCENARIO", "ignore_show");
  LaunchFeature& launch = make_feature();
  launch.on_found_installed();
  launch.press_play();
  ASSERT_TRUE(launch.loading());

  launch.cancel_loading();
  EXPECT_FALSE(launch.loading());
  EXPECT_FALSE(game_held());
  // Play and the cancel each click once.
  EXPECT_EQ(clicks, 2);
  // The pre-start after ESC is due exactly 300 ms later: at 299 ms nothing starts, and at 300 ms a
  // hidden game starts without LOADING.
  now += 299ms;
  launch.poll();
  EXPECT_FALSE(game_held());
  now += 1ms;
  launch.poll();
  EXPECT_TRUE(game_held());
  EXPECT_FALSE(launch.loading());
}

TEST_F(LaunchFeatureTest, LaunchByInstallStateAndTheLaunchThatWaitsForTheInstall) {
  LaunchFeature& launch = make_feature();
  // While the install state is still being checked, Launch does nothing at all.
  install_state = InstallState::checking;
  launch.press_launch();
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(installs_started, 0);

  install_state = InstallState::needs_install;
  // A needed install starts the install job and remembers the launch instead of starting a game.
  launch.press_launch();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(installs_started, 1);
  EXPECT_TRUE(launch.session().launch_after_install);
  EXPECT_FALSE(game_held());

  // A failed install drops the launch: a later install, such as a verification from the
  // options, pre-starts instead of starting the game unasked.
  launch.on_install_job_ended(false);
  EXPECT_FALSE(launch.session().launch_after_install);
  install_state = InstallState::ready;
  // With no launch waiting, a successful install pre-starts a hidden game.
  launch.on_install_job_ended(true);
  EXPECT_TRUE(game_held());
  EXPECT_FALSE(launch.loading());
  // Closing ends that pre-start, so the next press starts from nothing held.
  launch.on_window_closing();

  install_state = InstallState::needs_install;
  launch.press_launch();
  install_state = InstallState::ready;
  launch.on_install_job_ended(true);
  EXPECT_FALSE(launch.session().launch_after_install);
  EXPECT_TRUE(launch.loading()) << "the install that the launch waited for plays";
}

TEST_F(LaunchFeatureTest, LaunchWaitsForTheTokenRefreshAndNeverLoops) {
  LaunchFeature& launch = make_feature();
  token_expired = true;
  launch.press_play();
  EXPECT_EQ(status_text(), "refreshing the Microsoft session");
  EXPECT_TRUE(launch.session().launch_after_refresh);
  EXPECT_FALSE(game_held());

  // The refresh came back with a token that is already expired: an error, no new refresh.
  launch.on_refresh_ended(true);
  // on_refresh_ended reads current_identity instead of asking fresh_session again. The count
  // therefore stays at one, and a still-expired token ends in its error instead of another
  // refresh.
  EXPECT_EQ(fresh_session_asks, 1);
  EXPECT_EQ(status_text(), "the Microsoft session expired, sign in again");
  EXPECT_FALSE(game_held());

  launch.press_play();
  // A failed refresh drops the waiting launch.
  launch.on_refresh_ended(false);
  EXPECT_FALSE(launch.session().launch_after_refresh);
  EXPECT_FALSE(game_held());

  launch.press_play();
  token_expired = false;
  launch.on_refresh_ended(true);
  EXPECT_TRUE(launch.loading()) << "the game is handed over in the same frame";
}

TEST_F(LaunchFeatureTest, PreStartWaitsForTheTokenRefresh) {
  LaunchFeature& launch = make_feature();
  token_expired = true;
  launch.on_found_installed();
  // The pre-start waits for the refresh as well, and the refresh's success starts it hidden,
  // without LOADING.
  EXPECT_TRUE(launch.session().prestart_after_refresh);
  EXPECT_FALSE(game_held());
  token_expired = false;
  launch.on_refresh_ended(true);
  EXPECT_FALSE(launch.session().prestart_after_refresh);
  EXPECT_TRUE(game_held());
  EXPECT_FALSE(launch.loading());
}

TEST_F(LaunchFeatureTest, ClosedSettingsKeepOrStopTheHiddenGame) {
  LaunchFeature& launch = make_feature();
  launch.on_found_installed();
  ASSERT_TRUE(game_held());
  const platform::ProcessId first = game_id();
  launch.on_settings_closed();
  EXPECT_EQ(game_id(), first) << "unchanged settings keep the pre-start";
  // Unchanged settings neither restart the game nor schedule a pre-start.
  EXPECT_FALSE(launch.session().prestart_due);

  player = "Alex";
  // A changed name stops the hidden game and schedules a new pre-start 200 ms later.
  launch.on_settings_closed();
  EXPECT_FALSE(game_held()) << "the new name would start another game";
  ASSERT_TRUE(launch.session().prestart_due);
  now += 200ms;
  launch.poll();
  ASSERT_TRUE(game_held());
  EXPECT_NE(game_id(), first);

  shared.config.preload = "off";
  launch.on_settings_closed();
  EXPECT_FALSE(game_held()) << "the policy now forbids a pre-start";
  now += 200ms;
  launch.poll();
  EXPECT_FALSE(game_held());

  shared.config.preload = "on";
  // With no hidden game held, Play starts a game itself and hands it over.
  launch.press_play();
  ASSERT_TRUE(launch.loading());
  shared.config.preload = "off";
  launch.on_settings_closed();
  EXPECT_TRUE(game_held()) << "a game being handed over is left alone";
}

// Under "auto" the hidden game stays only on a machine with more than 474 units of 16 MiB of
// memory; a failed memory query counts as too little.
TEST_F(LaunchFeatureTest, ClosedSettingsApplyTheAutoPolicyByTheMemoryOfThePc) {
  // The cases bracket the edge in 16 MiB units: exactly 475 units keeps the game, and one byte
  // less does not.
  constexpr std::uint64_t unit = std::uint64_t{16} << 20;
  struct Case {
    const char* what;
    std::optional<std::uint64_t> memory;
    bool kept;
  };
  const Case cases[] = {
      {"475 units", 475 * unit, true},
      {"a byte short of 475 units", 475 * unit - 1, false},
      {"474 units", 474 * unit, false},
      {"the query failed", std::nullopt, false},
  };
  for (const Case& c : cases) {
    LaunchFeature& launch = make_feature();
    launch.on_found_installed();
    ASSERT_TRUE(game_held()) << c.what;
    const platform::ProcessId prestarted = game_id();
    shared.config.preload = "auto";
    total_memory = c.memory;
    launch.on_settings_closed();
    EXPECT_EQ(game_held(), c.kept) << c.what;
    if (c.kept) {
      EXPECT_EQ(game_id(), prestarted) << c.what;
    }
    EXPECT_EQ(launch.session().prestart_due.has_value(), !c.kept) << c.what;
    launch.on_window_closing();
    shared.config.preload = "on";
  }
}

TEST_F(LaunchFeatureTest, AnAccountImportRestartsTheHiddenGame) {
  LaunchFeature& launch = make_feature();
  launch.on_found_installed();
  ASSERT_TRUE(game_held());
  const platform::ProcessId old_account = game_id();
  // Importing accounts stops the hidden game, and a new one starts 200 ms later as a different
  // process.
  launch.on_accounts_imported();
  EXPECT_FALSE(game_held());
  now += 200ms;
  launch.poll();
  ASSERT_TRUE(game_held());
  EXPECT_NE(game_id(), old_account);
}

TEST_F(LaunchFeatureTest, AHiddenGameThatEndsByItselfIsReportedAndNotRestarted) {
  environment.set("STAND_IN_SCENARIO", "crash_before_ready");
  LaunchFeature& launch = make_feature();
  launch.on_found_installed();
  ASSERT_TRUE(game_held());
  ASSERT_TRUE(poll_until([&] { return !game_held(); }));
  EXPECT_EQ(status_text(), "the game crashed (exit code 1), logs opened");
  // A hidden game that ended by itself schedules no new pre-start and brings no focus.
  EXPECT_FALSE(launch.session().prestart_due);
  EXPECT_EQ(focuses, 0) << "the player never had this game";
  EXPECT_TRUE(launch.session().keep_crash_log);

  // The next pre-start keeps the crashed game's output before its own replaces it.
  launch.on_settings_closed();
  now += 200ms;
  launch.poll();
  ASSERT_TRUE(game_held());
  const std::string kept =
      read_whole_file(folder.root() / "logs" / "vkclient-crash.log").value_or("");
  EXPECT_NE(kept.find("stand-in game output"), std::string::npos);
  EXPECT_FALSE(launch.session().keep_crash_log);
}

bool claimable(const fs::path& handoff_dir) {
  // The claim is a temporary, so a successful take gives the folder back at once. A test can probe
  // the folder without holding it.
  return MarkerFolderClaim::take(handoff_dir).ok();
}

// Another hand-off run (the command line, or another process) holds the marker folder: the
// pre-start and Play say so in the status line and start nothing; once it has been given
// back, Play starts the game and hands it over.
TEST_F(LaunchFeatureTest, AMarkerFolderInUseElsewhereIsReportedAndNothingStarts) {
  Result<MarkerFolderClaim> taken = MarkerFolderClaim::take(folder.handoff_dir());
  ASSERT_TRUE(taken.ok()) << taken.error();
  std::optional<MarkerFolderClaim> elsewhere = std::move(*taken);
  const std::string in_use =
      "the hand-off folder " + folder.handoff_dir().string() + " is in use by another game start";
  LaunchFeature& launch = make_feature();
  launch.on_found_installed();
  EXPECT_FALSE(game_held());
  EXPECT_EQ(status_text(), in_use);
  EXPECT_TRUE(status_is_error());
  // Clearing the status proves that Play sets the in-use message again.
  shared.status.reset();
  launch.press_play();
  EXPECT_FALSE(game_held());
  EXPECT_FALSE(launch.loading());
  EXPECT_EQ(status_text(), in_use);
  EXPECT_TRUE(status_is_error());
  EXPECT_FALSE(fs::exists(folder.record_file())) << "no game started";

  elsewhere.reset();
  launch.press_play();
  EXPECT_TRUE(launch.loading());
  EXPECT_TRUE(poll_until([&] { return launch.handed_off(); }));
}

// The window holds the marker folder from the pre-start, through the hand-over, until the
// game has ended.
TEST_F(LaunchFeatureTest, TheMarkerFolderIsHeldFromThePreStartUntilTheGameEnds) {
  const fs::path play_gate = folder.root() / "gate-play";
  environment.set("STAND_IN_PLAY_UNTIL", play_gate.string());
  LaunchFeature& launch = make_feature();
  launch.on_found_installed();
  ASSERT_TRUE(game_held());
  EXPECT_FALSE(claimable(folder.handoff_dir()));
  launch.press_play();
  ASSERT_TRUE(poll_until([&] { return launch.handed_off(); }));
  EXPECT_FALSE(claimable(folder.handoff_dir())) << "also while the player has the game";
  std::ofstream(play_gate) << "open";
  ASSERT_TRUE(poll_until([&] { return !game_held(); }));
  EXPECT_TRUE(claimable(folder.handoff_dir()));
}

// A game that becomes ready but never reads its input: Play gives up on the hand-off line at
// the write's limit instead of freezing the window, stops that game and says why.
TEST_F(LaunchFeatureTest, PlayReportsAGameThatNeverReadsItsInput) {
  environment.set("STAND_IN_SCENARIO", "never_reads_input");
  shared.config.quick_join = std::string(1 << 20, 'a');  // more than the pipe holds
  LaunchFeature& launch = make_feature();
  launch.on_found_installed();
  ASSERT_TRUE(game_held());
  ASSERT_TRUE(poll_until([&] { return launch.session().prestart->ready_seen; }));
  // Real time is measured because the fixture clock never moves on its own, and the write limit is
  // enforced on real time.
  const auto start = std::chrono::steady_clock::now();
  launch.press_play();
  const auto took = std::chrono::steady_clock::now() - start;
  // The limit is 1000 ms. The byte total is larger than the 1 << 20 join characters because it
  // counts the whole hand-off line.
  EXPECT_TRUE(std::regex_match(
      status_text(),
      std::regex("handoff: timed out after 1000 ms with \\d+ of 1048587 bytes written")))
      << status_text();
  EXPECT_TRUE(status_is_error());
  EXPECT_FALSE(launch.loading());
  EXPECT_FALSE(game_held()) << "the game that could not be handed over is stopped";
  EXPECT_LT(took, 30s);
  // Stopping the game also gives back the marker folder.
  EXPECT_TRUE(claimable(folder.handoff_dir()));
}

}  // namespace
}  // namespace velka
