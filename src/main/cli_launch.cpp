/*
 * Carries out --dry-run, --launch and --handoff-test, which share one path: load the settings,
 * find the identity, build the launch specification, then print or spawn. Each helper ending in
 * `_or_report` prints why it failed and returns none, so the modes only map none to an exit code.
 * --launch spawns and returns at once, leaving the game running. --handoff-test holds the marker
 * folder, polls for the ready marker, sleeps the hold time, sends the show line, polls for the
 * shown marker and reports both timings.
 */
#include "main/cli_launch.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <thread>

#include "accounts/launch_identity.h"
#include "accounts/stored_sign_in.h"
#include "install/install_check.h"
#include "launch/command_line_text.h"
#include "launch/game_process.h"
#include "launch/handoff.h"
#include "launch/launch_builder.h"
#include "launch/launch_reports.h"
#include "util/path_text.h"
#include "util/plain_decimal.h"

namespace velka {
namespace {

namespace fs = std::filesystem;
using std::chrono::steady_clock;

// The hold when --handoff-test gets no argument or one that is not plain digits.
constexpr std::chrono::seconds default_hold{2};
// Far beyond any test, and small enough that a sleep never overflows the system's clock.
constexpr std::chrono::seconds longest_hold{std::chrono::hours(24 * 365 * 100)};
// How long the game may take to write its ready marker.
constexpr std::chrono::seconds ready_limit{300};
// How long after the show line the shown marker may take.
constexpr std::chrono::seconds shown_limit{30};
// Between polls, both the marker and the child's exit are checked.
constexpr std::chrono::milliseconds marker_poll{5};

long long millis_since(steady_clock::time_point start) {
  // Whole milliseconds, truncated.
  return std::chrono::duration_cast<std::chrono::milliseconds>(steady_clock::now() - start).count();
}

IdentitySources identity_sources(const Environment& env) {
  return {.account_json = env.layout.account_json_path(),
          .official_dir = env.official_dir(),
          .chain = env.token_chain_context(),
          .now = env.clock.unix_seconds()};
}

// The identity for the settings' account kind; none after printing why.
std::optional<LaunchIdentity> identity_or_report(const Config& config, const Environment& env,
                                                 const CliOutput& output) {
  Result<LaunchIdentity> identity = launch_account(config, identity_sources(env));
  if (!identity) {
    output.error(fmt::format("account: {}", identity.error()));
    return std::nullopt;
  }
  return std::move(*identity);
}

// The specification of one start; none after printing why.
std::optional<LaunchSpec> spec_or_report(const Config& config, const LaunchIdentity& identity,
                                         const std::optional<fs::path>& preload_dir,
                                         const Environment& env, const CliOutput& output) {
  Result<LaunchSpec> spec =
      build_launch_spec(config, identity, preload_dir, launch_context(env.layout));
  if (!spec) {
    output.error(fmt::format("launch: {}", spec.error()));
    return std::nullopt;
  }
  return std::move(*spec);
}

// The marker folder for the rest of the run, so that no other hand-off (a window's pre-start,
// another --handoff-test) clears or reads its markers meanwhile; none after printing why,
// after `prefix`.
std::optional<MarkerFolderClaim> claim_or_report(const fs::path& handoff_dir,
                                                 std::string_view prefix, const CliOutput& output) {
  // The claim lasts as long as the returned value, so the mode keeps it until it returns.
  Result<MarkerFolderClaim> claim = MarkerFolderClaim::take(handoff_dir);
  if (!claim) {
    output.error(fmt::format("{}: {}", prefix, claim.error()));
    return std::nullopt;
  }
  return std::move(*claim);
}

// A stored Microsoft sign-in whose token has run out is refreshed before the launch. A
// failed refresh is reported and the launch goes on, so the identity step says why it
// cannot start.
void refresh_expired_sign_in(const Environment& env, const CliOutput& output) {
  const fs::path file = env.layout.account_json_path();
  const std::optional<MsAccount> stored = load_account(file);
  // No stored sign-in, or its token is still valid: nothing to refresh.
  if (!stored ||
      token_still_valid(stored->access_token, stored->expires_at, env.clock.unix_seconds())) {
    return;
  }
  Result<MsAccount> refreshed =
      refresh_stored_sign_in(stored->refresh_protected, env.token_chain_context());
  if (!refreshed) {
    output.error(fmt::format("microsoft refresh: {}", refreshed.error()));
    return;
  }
  (void)save_account(*refreshed, file);
}

}  // namespace

std::chrono::seconds handoff_hold_time(const std::optional<std::string>& argument) {
  if (!argument) return default_hold;
  const auto seconds = parse_plain_decimal<std::uint64_t>(*argument);
  if (!seconds) return default_hold;  // not plain digits, or too large for the count
  // A larger count is clamped, so the sleep stays within `longest_hold`.
  return std::chrono::seconds(
      std::min<std::uint64_t>(*seconds, static_cast<std::uint64_t>(longest_hold.count())));
}

bool wait_for_marker(const fs::path& handoff_dir, std::string_view marker,
                     std::chrono::seconds limit, platform::ChildProcess& game,
                     const CliOutput& output) {
  const auto start = steady_clock::now();
  while (steady_clock::now() - start < limit) {
    // Checked before the child's exit, so a marker written just before the game ended still
    // counts.
    if (marker_present(handoff_dir, marker)) return true;
    // A failed wait is treated as still running, and polling goes on until the limit.
    const Result<std::optional<platform::ExitStatus>> status = game.try_wait();
    if (status && *status) {
      output.error(fmt::format("game exited early: {}", platform::exit_status_text(**status)));
      return false;
    }
    std::this_thread::sleep_for(marker_poll);
  }
  // The limit passed with no marker and no exit.
  return false;
}

int run_dry_run_mode(const Environment& env, const CliOutput& output) {
  const Config config = load_cli_settings(env.layout, env.official_dir());
  const std::optional<LaunchIdentity> identity = identity_or_report(config, env, output);
  if (!identity) return cli_exit::launch_failed;
  const std::optional<LaunchSpec> spec =
      spec_or_report(config, *identity, std::nullopt, env, output);
  if (!spec) return cli_exit::launch_failed;
  // A dry run only prints the command line; nothing is spawned.
  output.result(display_command_line(*spec));
  return cli_exit::ok;
}

int run_launch_mode(const Environment& env, const CliOutput& output) {
  const Config config = load_cli_settings(env.layout, env.official_dir());
  // Set to anything, even empty, the check is skipped.
  const bool skip_check = env.variables("VKCLIENT_SKIP_CHECK").has_value();
  // The install check happens before any account work, so an uninstalled game never triggers a
  // refresh.
  if (!skip_check && !is_installed(config, env.install_context())) {
    output.error("not installed, run --install first");
    return cli_exit::not_installed;
  }
  // Refreshed before the identity is read, so the identity sees the new token.
  if (config.account == AccountKind::microsoft) refresh_expired_sign_in(env, output);
  const std::optional<LaunchIdentity> identity = identity_or_report(config, env, output);
  if (!identity) return cli_exit::launch_failed;

  // The timing covers building the specification and spawning, not the identity.
  const auto started = steady_clock::now();
  const std::optional<LaunchSpec> spec =
      spec_or_report(config, *identity, std::nullopt, env, output);
  if (!spec) return cli_exit::launch_failed;
  Result<platform::ChildProcess> game = spawn_game_process(*spec);
  if (!game) {
    output.error(fmt::format("launch: {}", game.error()));
    return cli_exit::launch_failed;
  }
  const long long spawn_ms = millis_since(started);
  output.result(fmt::format("started pid {} in {} ms, log {}", game->id(), spawn_ms,
                            path_text(env.layout.latest_log_path())));
  write_launch_report(env.layout.logs_dir() / "last-launch.txt",
                      fmt::format("pid {}\nspawn_ms {}\n", game->id(), spawn_ms));
  // The child value goes without waiting: the game runs on after this command.
  return cli_exit::ok;
}

int run_handoff_test_mode(const std::vector<std::string>& args, const Environment& env,
                          const CliOutput& output) {
  const Config config = load_cli_settings(env.layout, env.official_dir());
  const std::optional<LaunchIdentity> identity = identity_or_report(config, env, output);
  if (!identity) return cli_exit::launch_failed;
  const fs::path handoff_dir = env.layout.handoff_dir();
  const std::optional<LaunchSpec> spec =
      spec_or_report(config, *identity, handoff_dir, env, output);
  if (!spec) return cli_exit::launch_failed;
  // Claimed after the specification is built, so a failed build never takes the folder.
  const std::optional<MarkerFolderClaim> claim = claim_or_report(handoff_dir, "spawn", output);
  if (!claim) return cli_exit::launch_failed;

  const auto t0 = steady_clock::now();
  Result<platform::ChildProcess> game = spawn_game_process(*spec);
  if (!game) {
    output.error(fmt::format("spawn: {}", game.error()));
    return cli_exit::launch_failed;
  }
  output.result(fmt::format("pid {} spawned in {} ms", game->id(), millis_since(t0)));

  if (!wait_for_marker(handoff_dir, ready_marker, ready_limit, *game, output)) {
    output.error("never became ready");
    (void)game->terminate();
    return cli_exit::never_ready;
  }
  output.result(fmt::format("ready after {} ms (hidden)", millis_since(t0)));

  // The argument after --handoff-test, when there is one.
  std::this_thread::sleep_for(
      handoff_hold_time(args.size() > 1 ? std::optional(args[1]) : std::nullopt));

  // The show time is measured from just before the line is sent.
  const auto t1 = steady_clock::now();
  if (const Status sent = send_handoff_show(*game, spec->join_server); !sent) {
    output.error(sent.error());
    return cli_exit::handoff_failed;
  }
  if (!wait_for_marker(handoff_dir, shown_marker, shown_limit, *game, output)) {
    output.error("never shown");
    return cli_exit::never_shown;
  }
  output.result(fmt::format("shown {} ms after LAUNCH", millis_since(t1)));
  write_launch_report(env.layout.logs_dir() / "handoff-test.txt",
                      fmt::format("ready_ms {}\nshow_ms {}\n", millis_since(t0), millis_since(t1)));
  (void)game->wait();
  return cli_exit::ok;
}

}  // namespace velka
