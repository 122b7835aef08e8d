/*
 * Starts the game either plainly or hidden for a later hand-off, and records the hidden one in the
 * window's `GameSession`. `spawn_for_handoff` builds the specification, claims the marker folder,
 * keeps a crash log when asked, and then calls `spawn_game_process`. Only after a successful spawn
 * does it rewrite the session's game, claim and `Prestart`. `maybe_preload_game` puts that path
 * behind the memory policy and the install state. `send_handoff_show` later writes the show line
 * into the held child's input pipe, and `stop_game` ends a start that was never handed over.
 */
#include "launch/game_process.h"

#include <system_error>
#include <type_traits>
#include <utility>
#include <variant>

#include "launch/handoff.h"
#include "launch/launch_fingerprint.h"
#include "platform/foreground.h"
#include "util/path_text.h"

namespace velka {

namespace fs = std::filesystem;

namespace {

// Pre-start when the total memory, in whole 16 MiB units, reaches 7600 MiB.
constexpr std::uint64_t min_prestart_memory_units = 475;

// Errors are ignored, for example when there is no earlier log to move; the new game's log is then
// simply created fresh.
void keep_crash_log(const fs::path& log_file) {
  std::error_code ignored;
  fs::rename(log_file, log_file.parent_path() / crash_log_name, ignored);
}

// A claim on the specification's marker folder when the session does not hold that folder
// already; none when it does, or when the start has no marker folder.
Result<std::optional<MarkerFolderClaim>> claim_marker_folder(const GameSession& session,
                                                             const LaunchSpec& spec) {
  // A start without a marker folder is a plain one and needs no claim.
  if (!spec.preload_dir) return std::optional<MarkerFolderClaim>();
  // The session's current claim already covers this folder, so the folder is not taken a second
  // time.
  if (session.marker_claim && session.marker_claim->folder() == *spec.preload_dir) {
    return std::optional<MarkerFolderClaim>();
  }
  Result<MarkerFolderClaim> claim = MarkerFolderClaim::take(*spec.preload_dir);
  if (!claim) return Error{claim.error()};
  return std::optional<MarkerFolderClaim>(std::move(*claim));
}

}  // namespace

Result<platform::ChildProcess> spawn_game_process(const LaunchSpec& spec) {
  std::error_code ignored;
  // A failure here is not reported, because `OutputFile::create` below then fails with the log
  // path in its text.
  fs::create_directories(spec.log_file.parent_path(), ignored);
  // The markers are cleared before the spawn, so that a marker left by an earlier game cannot be
  // read as this game's.
  if (spec.preload_dir) clear_markers(*spec.preload_dir);
  Result<platform::OutputFile> log = platform::OutputFile::create(spec.log_file);
  if (!log) return fail("log file {}: {}", path_text(spec.log_file), log.error());
  // Standard output and standard error go to the same log file handle, so both streams appear
  // together in one log.
  Result<platform::ChildProcess> child = platform::spawn_process({
      .program = spec.java_program,
      .args = spec.args,
      .working_dir = spec.working_dir,
      .stdout_file = &*log,
      .stderr_file = &*log,
      .stdin_pipe = spec.preload_dir.has_value(),
  });
  if (!child) return fail("could not start Java: {}", child.error());
  return child;
}

Status spawn_for_handoff(GameSession& session, const LaunchIdentity& identity,
                         const LaunchSpecBuilder& build_spec, const Clock& clock) {
  Result<LaunchSpec> spec = build_spec(identity);
  if (!spec) return Error{spec.error()};
  std::string fingerprint = preload_fingerprint(*spec);
  Result<std::optional<MarkerFolderClaim>> claim = claim_marker_folder(session, *spec);
  if (!claim) return Error{claim.error()};
  // `std::exchange` clears the flag, so only the first hand-off start after a crash moves the log.
  // The move must come before `spawn_game_process`, which truncates that file.
  if (std::exchange(session.keep_crash_log, false)) keep_crash_log(spec->log_file);
  Result<platform::ChildProcess> child = spawn_game_process(*spec);
  // When the spawn fails, none of the session's fields has been changed yet.
  if (!child) return Error{child.error()};
  // Read right after the process exists, so that waits measured from `spawned_at` include the
  // game's whole loading time.
  const SteadyTime spawned_at = clock.steady_now();
  session.stop_requested = false;
  session.game = std::move(*child);
  // An empty optional means either that the session already holds this folder or that there is
  // nothing to claim; in both cases the present `marker_claim` stays.
  if (*claim) session.marker_claim = std::move(*claim);
  // A fresh game is not yet the player's, so `stop_game` may still end it.
  session.handed_off = false;
  session.prestart = Prestart{.fingerprint = std::move(fingerprint),
                              .join_server = spec->join_server,
                              .spawned_at = spawned_at,
                              .ready_seen = false};
  return {};
}

Status send_handoff_show(platform::ChildProcess& game, const std::optional<std::string>& server) {
  const std::string line = handoff_line(server);
  // Foreground permission is granted before the line is written, so that the game's window can
  // come to the front once it shows itself.
  platform::allow_to_take_foreground(game.id());
  if (!game.has_input_pipe()) return Error{"the game was not started for handoff"};
  const Status written = game.write_input(line, handoff_write_limit);
  if (!written) return fail("handoff: {}", written.error());
  return {};
}

bool preload_allowed(std::string_view policy, const MemoryQuery& total_memory) {
  if (policy == "on") return true;
  if (policy == "off") return false;
  const std::optional<std::uint64_t> bytes = total_memory();
  // Shifting by 24 divides by 16 MiB and drops the remainder. For example, 8 GiB is 8589934592
  // bytes, which gives 512 units and allows the pre-start. 7599 MiB gives 474 units, which is
  // below 475 and forbids it.
  return bytes && (*bytes >> 24) >= min_prestart_memory_units;
}

Status maybe_preload_game(GameSession& session, const PrestartContext& context) {
  if (!preload_allowed(context.preload_policy, context.total_memory)) return {};
  // A held game, a running install or an install that is not ready skips the pre-start quietly,
  // with no error.
  if (session.game || context.install_busy || !context.install_ready) return {};
  // Only a `LaunchIdentity` answer spawns anything. `RefreshPending` sets a flag so the pre-start
  // can happen later, and every other alternative falls through to success.
  return std::visit(
      [&](const auto& answer) -> Status {
        using Answer = std::decay_t<decltype(answer)>;
        if constexpr (std::is_same_v<Answer, LaunchIdentity>) {
          return spawn_for_handoff(session, answer, context.build_spec, context.clock);
        } else if constexpr (std::is_same_v<Answer, RefreshPending>) {
          session.prestart_after_refresh = true;
        }
        return {};
      },
      context.fresh_session());
}

void stop_game(GameSession& session) {
  // A handed-over game is left running, and its record is kept as well, since `forget_game` is not
  // reached.
  if (session.handed_off) return;
  // The process is first terminated and then waited on, so it has ended before it is forgotten.
  // Both results are discarded.
  if (session.game) {
    (void)session.game->terminate();
    (void)session.game->wait();
  }
  session.forget_game();
}

}  // namespace velka
