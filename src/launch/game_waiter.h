#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>

#include "platform/process.h"
#include "util/cancel_token.h"

namespace velka {

// What the waiter may ask of the launcher window; both are called from the waiter's thread
// and must hand the work to the UI thread.
struct WaiterWindowRequests {
  std::function<void()> show_and_raise;  // empty when the launcher's window is not known
  std::function<void()> repaint;
};

// Why the waiter stopped waiting.
enum class WaiterEnd : std::uint8_t {
  game_ended,    // the game ended (or waiting on it failed)
  closing_seen,  // an entry named `closing` appeared
  not_watched,   // the game could not be watched (already gone): no wait at all
  cancelled,     // the owner cancelled: the window is going away and is left alone
};

// The body of the waiter that runs while a handed-over game plays: it waits in 15 ms steps
// until the game ends or anything named `closing` exists at `closing_path` (a folder too),
// then asks the window to show and raise itself and to repaint, so the next poll sees the
// end promptly. It never collects the game's exit status; the UI thread's poll does.
WaiterEnd game_waiter_thread(const std::filesystem::path& closing_path, platform::ProcessId game_id,
                             const WaiterWindowRequests& window, const CancelToken& cancel);

}  // namespace velka
