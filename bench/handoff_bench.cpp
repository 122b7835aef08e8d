// The game process with the stand-in game: how long starting it takes on the launcher's
// side, and how long from writing the hand-off line until `shown` is seen. The stand-in
// loads at once, so the second figure is the protocol's own cost, not a game's.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "launch/game_process.h"
#include "launch/handoff.h"

namespace velka::bench {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Each benchmark gets its own temporary root, made by mkdtemp and removed with everything in it on
// destruction; copying is deleted so that two objects never remove the same root.
class Folder {
 public:
  Folder() {
    // mkdtemp rewrites the trailing X's in place, so the pattern has to be a writable array rather
    // than a string literal.
    char pattern[] = "/tmp/velka-handoff-bench-XXXXXX";
    root_ = ::mkdtemp(pattern);
  }
  ~Folder() {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;

  LaunchSpec spec() const {
    LaunchSpec spec;
    spec.java_program = VELKA_STAND_IN_GAME;
    spec.args = {"-Dvkclient.preload=" + handoff_dir().string(), "--gameDir", root_.string()};
    spec.working_dir = root_;
    spec.log_file = root_ / "logs" / "vkclient-latest.log";
    spec.preload_dir = handoff_dir();
    return spec;
  }
  fs::path handoff_dir() const { return root_ / ".handoff"; }

 private:
  fs::path root_;
};

// Polls every 100 µs for up to 30 seconds, so polling adds at most about 100 µs to a measured
// wait; it returns false only after the deadline passes with the marker still absent.
bool wait_for_marker(const fs::path& folder, std::string_view marker) {
  const Clock::time_point deadline = Clock::now() + std::chrono::seconds(30);
  while (!marker_present(folder, marker)) {
    if (Clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  return true;
}

void end(platform::ChildProcess& game) {
  (void)game.terminate();
  (void)game.wait();
}

void BM_SpawnGameProcess(benchmark::State& state) {
  const Folder folder;
  for (auto _ : state) {
    // Only the spawn call is timed; ending the child lies outside the span, which is why the
    // benchmark uses manual time.
    const Clock::time_point start = Clock::now();
    Result<platform::ChildProcess> game = spawn_game_process(folder.spec());
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    if (!game) {
      state.SkipWithError(game.error().c_str());
      break;
    }
    end(*game);
  }
}
BENCHMARK(BM_SpawnGameProcess)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_HandoffLineToShown(benchmark::State& state) {
  const Folder folder;
  for (auto _ : state) {
    Result<platform::ChildProcess> game = spawn_game_process(folder.spec());
    if (!game || !wait_for_marker(folder.handoff_dir(), ready_marker)) {
      state.SkipWithError("the stand-in game did not become ready");
      break;
    }
    const Clock::time_point start = Clock::now();
    const Status sent = send_handoff_show(*game, "bench.example");
    const bool shown = sent && wait_for_marker(folder.handoff_dir(), shown_marker);
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    // The game is ended before the check, so a failed iteration leaves no child behind.
    end(*game);
    if (!shown) {
      state.SkipWithError("the stand-in game was not shown");
      break;
    }
  }
}
BENCHMARK(BM_HandoffLineToShown)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velka::bench

BENCHMARK_MAIN();
