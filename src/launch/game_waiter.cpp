/*
 * Runs on a worker thread while a handed-over game plays. In each step it checks in turn whether
 * the game has ended and whether the closing marker exists, then passes the outcome on to the
 * window through two requests. A cancel token ends the loop and leaves the window untouched.
 */
#include "launch/game_waiter.h"

#include <chrono>
#include <system_error>

#include "platform/process.h"

namespace velka {

namespace fs = std::filesystem;

namespace {

constexpr std::chrono::milliseconds wait_step{15};

// `symlink_status` does not follow links, so even a dangling link counts. An error yields a status
// that `exists` reports as false.
bool anything_at(const fs::path& path) {
  std::error_code error;
  return fs::exists(fs::symlink_status(path, error));
}

WaiterEnd wait_for_game(const fs::path& closing_path, platform::ProcessId game_id,
                        const CancelToken& cancel) {
  Result<platform::ProcessEndWatch> watch = platform::ProcessEndWatch::open(game_id);
  if (!watch) return WaiterEnd::not_watched;
  while (!cancel.cancelled()) {
    // Each wait blocks for at most 15 ms, which bounds how late a cancel or the closing entry is
    // noticed.
    const Result<bool> ended = watch->wait_for_end(wait_step);
    // A failed wait counts as an ending, so a broken watch cannot keep the loop spinning.
    if (!ended || *ended) return WaiterEnd::game_ended;
    if (anything_at(closing_path)) return WaiterEnd::closing_seen;
  }
  return WaiterEnd::cancelled;
}

}  // namespace

WaiterEnd game_waiter_thread(const fs::path& closing_path, platform::ProcessId game_id,
                             const WaiterWindowRequests& window, const CancelToken& cancel) {
  const WaiterEnd end = wait_for_game(closing_path, game_id, cancel);
  // `not_watched` also reaches the window requests, so a game that is already gone still brings
  // the launcher back.
  if (end == WaiterEnd::cancelled) return end;
  if (window.show_and_raise) window.show_and_raise();
  if (window.repaint) window.repaint();
  return end;
}

}  // namespace velka
