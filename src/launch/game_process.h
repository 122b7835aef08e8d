#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "accounts/launch_identity.h"
#include "launch/game_session.h"
#include "launch/launch_spec.h"
#include "platform/process.h"
#include "util/clock.h"
#include "util/result.h"

namespace velka {

// Where the first hand-off start after a crash keeps the crashed game's output, beside the
// log file.
inline constexpr std::string_view crash_log_name = "vkclient-crash.log";

// Starts the program of a specification with its standard output and error in the log
// file (created or truncated). A hand-off start first clears the markers and gets its
// standard input from a pipe that the returned child keeps; a plain start reads the null
// device. Errors: "log file: {}", "could not start Java: {}".
Result<platform::ChildProcess> spawn_game_process(const LaunchSpec& spec);

// `build_launch_spec` with the window's settings and the marker folder, for one identity.
using LaunchSpecBuilder = std::function<Result<LaunchSpec>(const LaunchIdentity&)>;

// Pre-starts the game hidden and records it in the session as the held game with a new
// `Prestart`, dated by `clock`. The session claims the marker folder first, unless it holds
// it already, and keeps the claim until the game is forgotten. An older held game is
// released, not stopped; its input pipe closes, which ends a game that is still hidden.
// Errors are the build's, the claim's (see `MarkerFolderClaim`) or the spawn's text.
Status spawn_for_handoff(GameSession& session, const LaunchIdentity& identity,
                         const LaunchSpecBuilder& build_spec, const Clock& clock = {});

// How long the hand-off line may wait for room in the game's input pipe. The line fits an
// empty pipe unless its server address is very long, and the game reads its input on a
// thread of its own, so only a game that has stopped reading ever reaches the limit.
inline constexpr std::chrono::milliseconds handoff_write_limit{1000};

// Writes the hand-off line (see `handoff_line`) to the game, waiting `handoff_write_limit`
// at most. Errors: "the game was not started for handoff", "handoff: {}" with the system's
// text or "timed out after {} ms with {} of {} bytes written".
Status send_handoff_show(platform::ChildProcess& game, const std::optional<std::string>& server);

// The machine's total physical memory in bytes; none when the query fails.
using MemoryQuery = std::function<std::optional<std::uint64_t>()>;

// The settings' `preload` policy, compared exactly: "on" allows a pre-start, "off" forbids
// it, any other text allows it when the machine has at least 7600 MiB (counted in whole
// units of 16 MiB); a failed memory query forbids it.
bool preload_allowed(std::string_view policy, const MemoryQuery& total_memory);

// What the pre-start decision reads from the window, as values and function values.
struct PrestartContext {
  std::string_view preload_policy;  // Config `preload`
  bool install_busy = false;        // an install job runs
  bool install_ready = false;       // the install state is ready
  MemoryQuery total_memory;
  std::function<SessionAnswer()> fresh_session;  // `ensure_fresh_session` for the window
  LaunchSpecBuilder build_spec;
  Clock clock = {};  // dates the pre-start
};

// Pre-starts the game when the policy allows it, no game is held, no install job runs and
// the game is installed. A pending token refresh sets `prestart_after_refresh`; an identity
// error starts nothing and reports nothing. The error is for the status line: the text of
// `spawn_for_handoff`, unchanged.
Status maybe_preload_game(GameSession& session, const PrestartContext& context);

// Ends a game that has not been handed over and forgets it and its `Prestart`; a failure to
// end it is ignored. A handed-over game and its record are left alone. Timers and the
// other flags stay as they are.
void stop_game(GameSession& session);

}  // namespace velka
