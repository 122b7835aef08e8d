#include "launch/game_waiter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <future>

#include "harness/child_stand_in.h"
#include "launch/game_process.h"
#include "launch/handoff.h"
#include "unit/launch/stand_in_support.h"

namespace velka {
namespace {

namespace fs = std::filesystem;
using platform::ChildProcess;
using platform::ExitStatus;

// The window's side: what the waiter asked of it, from the waiter's thread.
struct WindowLog {
  // Atomic because the callbacks bump these on the waiter's thread while the test thread reads
  // them.
  std::atomic<int> shown{0};
  std::atomic<int> repaints{0};

  // The lambdas capture this, so the log must outlive the waiter. With window_known false,
  // show_and_raise stays empty, and the waiter can then only ask for a repaint.
  WaiterWindowRequests requests(bool window_known = true) {
    WaiterWindowRequests made;
    if (window_known) made.show_and_raise = [this] { ++shown; };
    made.repaint = [this] { ++repaints; };
    return made;
  }
};

// A game that has been shown and plays until it is ended.
ChildProcess shown_game(const test::StandInFolder& folder) {
  Result<ChildProcess> game = spawn_game_process(folder.spec(true));
  EXPECT_TRUE(game.ok()) << game.error();
  // EXPECT_TRUE only records the failure and there is no process to return, so the binary aborts
  // instead of dereferencing an empty Result.
  if (!game) std::abort();
  // The show hand-off carries no server. The wait for the shown marker makes every waiter start
  // against a game that is already on screen.
  EXPECT_TRUE(send_handoff_show(*game, std::nullopt).ok());
  EXPECT_TRUE(test::wait_until([&] { return marker_present(folder.handoff_dir(), shown_marker); }));
  return std::move(*game);
}

std::future<WaiterEnd> start_waiter(const test::StandInFolder& folder, platform::ProcessId game,
                                    WindowLog& window, const CancelToken& cancel,
                                    bool window_known = true) {
  // folder and window are captured by reference and must outlive the future, which is why each
  // test calls get() in the same scope. The token is copied, and the cancel test relies on that
  // copy still seeing cancel() on the original.
  return std::async(std::launch::async, [&folder, game, &window, cancel, window_known] {
    return game_waiter_thread(folder.handoff_dir() / closing_marker, game,
                              window.requests(window_known), cancel);
  });
}

// A game quitting on its own ends the wait as game_ended, with one show and one repaint. No
// closing marker is written, and the exit status stays collectable.
TEST(GameWaiter, BringsTheWindowBackWhenTheGameEndsAndLeavesItsStatusToTheOwner) {
  test::StandInFolder folder;
  std::optional<ChildProcess> game = shown_game(folder);
  test::GameReaper reaper(game);
  WindowLog window;
  std::future<WaiterEnd> waiter = start_waiter(folder, game->id(), window, CancelToken());
  // A shown game ends at once on "quit", without `closing`.
  ASSERT_TRUE(game->write_input("quit\n", std::chrono::seconds(60)).ok());
  EXPECT_EQ(waiter.get(), WaiterEnd::game_ended);
  EXPECT_EQ(window.shown, 1);
  EXPECT_EQ(window.repaints, 1);
  EXPECT_FALSE(fs::exists(folder.handoff_dir() / closing_marker));
  // The waiter only watches: if it had reaped the child, this wait would fail.
  const Result<ExitStatus> status = game->wait();
  ASSERT_TRUE(status.ok()) << "the waiter must not have collected the status";
  EXPECT_EQ(*status, (ExitStatus{0, 0}));
}

TEST(GameWaiter, ClosingMarkerOfAnyKindEndsTheWait) {
  struct Case {
    std::string name;
    std::string scenario;
  };
  // The same closing scenario with the marker written as a file and as a folder.
  for (const Case& test : {Case{"file", "normal"}, Case{"folder", "closing_as_folder"}}) {
    SCOPED_TRACE(test.name);
    test::StandInFolder folder;
    test::ScopedEnvironment env;
    // The game lingers after `closing`, so only the marker can end the wait.
    env.set("STAND_IN_SCENARIO", test.scenario)
        .set("STAND_IN_PLAY_MS", "100")
        .set("STAND_IN_CLOSING_MS", "60000");
    std::optional<ChildProcess> game = shown_game(folder);
    test::GameReaper reaper(game);
    WindowLog window;
    EXPECT_EQ(start_waiter(folder, game->id(), window, CancelToken()).get(),
              WaiterEnd::closing_seen);
    // Ending on the marker still brings the window back exactly once.
    EXPECT_EQ(window.shown, 1);
    EXPECT_EQ(window.repaints, 1);
    // No exit status yet, so the wait ended on the marker and not on the game's exit.
    const Result<std::optional<ExitStatus>> running = game->try_wait();
    ASSERT_TRUE(running.ok());
    EXPECT_FALSE(running->has_value()) << "the game is still closing";
    // After the waiter returned closing_seen, marker_present reports the folder form as absent,
    // because the check takes a folder for no marker.
    EXPECT_EQ(marker_present(folder.handoff_dir(), closing_marker), test.name == "file")
        << "the poll and Play take a folder for no marker";
  }
}

// A process id whose process is already collected cannot be watched. The waiter returns
// not_watched at once but still asks for a show and a repaint.
TEST(GameWaiter, GameThatCannotBeWatchedBringsTheWindowBackAtOnce) {
  VELKA_SKIP_WHEN(test::ended_processes_linger_reason());
  // Collected, and no handle to it left (Windows keeps an ended process while one is open).
  platform::ProcessId pid = 0;
  {
    // The ChildProcess lives only inside this block, so by the waiter call no handle keeps the
    // ended process around.
    Result<ChildProcess> gone = platform::spawn_process(test::child_exiting(0));
    ASSERT_TRUE(gone.ok());
    pid = gone->id();
    // Collecting the status here is what makes the id unwatchable later.
    ASSERT_TRUE(gone->wait().ok());
  }
  test::StandInFolder folder;
  WindowLog window;
  EXPECT_EQ(game_waiter_thread(folder.handoff_dir() / closing_marker, pid, window.requests(),
                               CancelToken()),
            WaiterEnd::not_watched);
  EXPECT_EQ(window.shown, 1);
  EXPECT_EQ(window.repaints, 1);
}

TEST(GameWaiter, WithoutAKnownWindowOnlyARepaintIsAsked) {
  // The child exits on its own, so the waiter returns game_ended without any input.
  Result<ChildProcess> short_lived = platform::spawn_process(test::child_exiting(0));
  ASSERT_TRUE(short_lived.ok());
  test::StandInFolder folder;
  WindowLog window;
  EXPECT_EQ(game_waiter_thread(folder.handoff_dir() / closing_marker, short_lived->id(),
                               window.requests(false), CancelToken()),
            WaiterEnd::game_ended);
  // With no show callback, nothing is counted as shown, yet the repaint still happens.
  EXPECT_EQ(window.shown, 0);
  EXPECT_EQ(window.repaints, 1);
  // The status is still there to collect, as in the first test.
  EXPECT_TRUE(short_lived->wait().ok());
}

// Cancelling right after the start makes the waiter return cancelled and ask nothing of the
// window.
TEST(GameWaiter, CancelledWaiterLeavesTheWindowAlone) {
  test::StandInFolder folder;
  std::optional<ChildProcess> game = shown_game(folder);
  test::GameReaper reaper(game);
  WindowLog window;
  CancelToken cancel;
  std::future<WaiterEnd> waiter = start_waiter(folder, game->id(), window, cancel);
  cancel.cancel();
  EXPECT_EQ(waiter.get(), WaiterEnd::cancelled);
  EXPECT_EQ(window.shown, 0);
  EXPECT_EQ(window.repaints, 0);
}

}  // namespace
}  // namespace velka
