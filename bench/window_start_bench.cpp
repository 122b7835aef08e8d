// The launcher window's start against its floors: from exec to the second buffer swap (the
// second frame on screen) of the launcher, of a trivial SDL2 + OpenGL program that only
// clears and swaps, and of a program with the launcher's window set-up that shows a
// comparable first picture (a full-window 1920x1080 texture and a few hundred text quads),
// all full-screen on one private Xvfb display with openbox and software OpenGL (Mesa's
// llvmpipe, on as many threads as it chooses). A preloaded swap clock reports the instant of
// each program's second swap, so no program is changed for the measurement; the summary
// gives the ratios.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "harness/run_process.h"
#include "harness/temp_dir.h"
#include "harness/unique_fd.h"
#include "harness/x_display.h"
#include "ratio_report.h"

namespace velka::bench {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int swap_clock_timeout_ms = 60'000;

const test::XDisplay& display() {
  static const test::XDisplay shared;
  return shared;
}

// The swap clock's report: the second swap's instant on the steady clock (CLOCK_MONOTONIC).
std::optional<Clock::time_point> read_second_swap(int fd) {
  std::string text;
  char buffer[64];
  pollfd waiting{.fd = fd, .events = POLLIN, .revents = 0};
  while (poll(&waiting, 1, swap_clock_timeout_ms) > 0) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got <= 0) break;
    text.append(buffer, static_cast<std::size_t>(got));
  }
  if (text.empty() || text.back() != '\n') return std::nullopt;
  return Clock::time_point(std::chrono::nanoseconds(std::stoll(text)));
}

// Seconds from starting the program to its second buffer swap; none when it never swapped
// twice. The program is ended afterwards, outside the time measured.
std::optional<double> seconds_to_second_swap(const std::vector<std::string>& argv,
                                             test::CleanEnvironment env) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return std::nullopt;
  test::UniqueFd read_end(fds[0]);
  test::UniqueFd write_end(fds[1]);
  // The display's programs draw on two threads of the software renderer so that many tests
  // can share the machine; here, as on a player's computer without a graphics card, the
  // renderer takes as many threads as it finds cores.
  display().apply_to(env).unset("LP_NUM_THREADS");
  env.set("LD_PRELOAD", VELKA_SWAP_CLOCK).set("VELKA_SWAP_CLOCK_FD", "3");
  const Clock::time_point started = Clock::now();
  test::RunningProcess program(argv, env, write_end.get());
  write_end.reset();
  const std::optional<Clock::time_point> second_swap = read_second_swap(read_end.get());
  program.terminate();
  (void)program.wait_for_exit(std::chrono::seconds(30));
  if (!second_swap) return std::nullopt;
  return std::chrono::duration<double>(*second_swap - started).count();
}

void time_starts(benchmark::State& state, const std::vector<std::string>& argv) {
  // One data folder and home for every start: the timed starts find them as a player's
  // later starts do. Two untimed starts come first, to fill the graphics driver's shader
  // cache in the home: under llvmpipe the first start leaves one of its compiled shaders
  // unstored, so the second still compiles for about 40 ms, and the third nothing.
  const test::TempDir root;
  const test::CleanEnvironment env = test::CleanEnvironment::for_home(root);
  for (int warm_up = 0; warm_up < 2; ++warm_up) (void)seconds_to_second_swap(argv, env);
  for (auto _ : state) {
    const std::optional<double> seconds = seconds_to_second_swap(argv, env);
    if (!seconds) {
      state.SkipWithError("the program did not swap its buffers twice");
      break;
    }
    state.SetIterationTime(*seconds);
  }
}

// Three timed starts a repetition, each timed by the swap clock.
void timed_starts(benchmark::internal::Benchmark* benchmark) {
  benchmark->UseManualTime()
      ->Unit(benchmark::kMillisecond)
      ->Iterations(3)
      ->Apply(repeat_for_ratios);
}

void window_second_frame(benchmark::State& state) {
  time_starts(state, {VELKA_EXECUTABLE});
}
BENCHMARK(window_second_frame)->Apply(timed_starts);

void trivial_gl(benchmark::State& state) {
  time_starts(state, {VELKA_TRIVIAL_GL_WINDOW});
}
BENCHMARK(trivial_gl)->Apply(timed_starts);

void picture_gl(benchmark::State& state) {
  time_starts(state, {VELKA_PICTURE_GL_WINDOW});
}
BENCHMARK(picture_gl)->Apply(timed_starts);

}  // namespace
}  // namespace velka::bench

int main(int argc, char** argv) {
  return velka::bench::run_with_ratios(
      argc, argv,
      {{"window_second_frame/trivial_gl", "window_second_frame", "trivial_gl"},
       {"window_second_frame/picture_gl", "window_second_frame", "picture_gl"},
       {"picture_gl/trivial_gl", "picture_gl", "trivial_gl"}});
}
