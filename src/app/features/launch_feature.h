#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "accounts/launch_identity.h"
#include "app/features/install_feature.h"
#include "app/features/shared_state.h"
#include "launch/game_process.h"
#include "launch/game_session.h"
#include "launch/game_waiter.h"
#include "launch/launch_builder.h"
#include "platform/process.h"
#include "util/background_job.h"

namespace velka {

// The play time after a clean exit, the same in every language: "{}h {:02}m" from an hour
// on, "{}m {:02}s" from a minute on, "{}s" below.
std::string play_time_text(std::chrono::seconds played);

// The exit code a status text shows, as a signed 32-bit number. A game ended by a signal
// has no code of its own; it is reported as 128 + the signal, as shells report it.
std::int32_t reported_exit_code(const platform::ExitStatus& status);

// What the launch controller asks of the window. The window fills it from its runner; tests
// fill it with recorders. An empty function does nothing.
struct LaunchWindowHooks {
  std::function<void()> hide;   // hide the launcher's window
  std::function<void()> focus;  // take the keyboard focus, bringing the window to the front
  std::function<void()> click;  // the click sound
  // After a crash with `open_logs_on_crash`: close the performance check, open the log
  // tracker with the logs read again and "error" as its search text.
  std::function<void()> open_log_tracker;
  std::function<void()> close_settings;  // the SETTINGS screen closes once "show" is sent
  // Given to the waiter's thread, and called on the UI thread when no waiter can start:
  // they must hand the work to the UI thread.
  WaiterWindowRequests waiter;
};

// What the controller reads of the rest of the window, each time it acts.
struct LaunchServices {
  LaunchContext launch_context;  // the data folder and documents a start is built from
  MemoryQuery total_memory;
  std::function<InstallState()> install_state;
  std::function<bool()> install_busy;
  std::function<void()> start_install;  // a normal check with the settings now in use
  // The identity for a start; may start a token refresh and answer refresh pending.
  std::function<SessionAnswer()> fresh_session;
  // The identity as it stands, never starting a refresh.
  std::function<Result<LaunchIdentity>()> current_identity;
  // The body of the file-cache warm-up thread; it stops early once the token is cancelled.
  std::function<void(const CancelToken&)> warm_file_cache;
};

// The window's side of the game: the held game and its session, the pre-start decision,
// LAUNCH, the hand-off and the game's end. Only the UI thread touches it; the results of
// the other features' jobs reach it through the `on_*` calls of the per-frame poll.
class LaunchFeature {
 public:
  LaunchFeature(SharedState& shared, LaunchServices services, Clock clock);
  LaunchFeature(const LaunchFeature&) = delete;
  LaunchFeature& operator=(const LaunchFeature&) = delete;

  void set_window(LaunchWindowHooks hooks) { window_ = std::move(hooks); }

  const GameSession& session() const { return session_; }
  // The process id of the held game, pre-started or handed over; 0 when none is held.
  platform::ProcessId game_process_id() const { return session_.game ? session_.game->id() : 0; }
  // A game is held and has shown its window to the player (the button says RUNNING).
  bool handed_off() const { return session_.handed_off; }
  // The LOADING screen is up: "show" has been sent and the game has not shown itself yet.
  bool loading() const { return session_.show_sent_at.has_value(); }
  // STOP GAME is offered: a handed-over game is held.
  bool can_stop_game() const { return session_.game && session_.handed_off; }
  // The launcher's window is to close at this instant.
  bool close_due(SteadyTime now) const { return session_.close_due && now >= *session_.close_due; }

  // The start-up install check found the game ready: it is pre-started when the preload
  // policy allows it, or else its files are read into the file cache.
  void on_found_installed();
  // The install job has ended: a success runs the launch that waited for it, or else tries a
  // pre-start; a failure drops the waiting launch.
  void on_install_job_ended(bool succeeded);
  // The token refresh has ended: a success runs the launch or pre-start that waited for it,
  // without ever starting another refresh; a failure drops both.
  void on_refresh_ended(bool succeeded);
  // The rest of the per-frame poll: markers, the pre-start timer and the game's end.
  void poll();

  // LAUNCH by the install state: nothing while checking; an install first (and the launch
  // after it) when one is needed; Play when ready.
  void press_launch();
  // Play: hands the pre-started game over, or starts a fresh one and hands it over at once.
  void press_play();
  // ESC on the LOADING screen: the start is given up and a pre-start tried 300 ms later.
  void cancel_loading();
  // The screenshot script's stand-in for a hand-off under way: shows or ends the LOADING
  // screen with no game behind it.
  void show_loading_for_screenshot(bool shown);
  // STOP GAME: ends the handed-over game; its end is reported as stopped.
  void stop_handed_over_game();
  // The SETTINGS screen was closed: a hidden game that the new settings would start
  // differently, or that the preload policy now forbids, is stopped; with no game left a
  // pre-start is tried 200 ms later. Nothing while a game is handed over or loading.
  void on_settings_closed();
  // An account import succeeded: the hidden game (a handed-over one blocks the import) was
  // started for the old account, so it is stopped and a pre-start tried 200 ms later.
  void on_accounts_imported();
  // A mod switch changed while the game is only pre-started: that game would keep the old
  // mods loaded, so it is stopped. Nothing while a game is handed over or loading.
  void stop_hidden_game();
  // The window closes: a hidden game is ended, a handed-over one keeps running; the
  // threads are asked to stop.
  void on_window_closing();
  // Whether the threads have ended by `deadline`, waiting until then at most.
  bool jobs_ended_by(SteadyTime deadline) const;

 private:
  enum class IdentityRule : std::uint8_t { may_refresh, never_refresh };

  void press_play(IdentityRule rule);
  void try_prestart(IdentityRule rule = IdentityRule::may_refresh);
  bool prestart_outdated() const;
  Result<LaunchSpec> build_spec(const LaunchIdentity& identity) const;
  Status spawn_for_handoff(const LaunchIdentity& identity);
  SessionAnswer identity(IdentityRule rule) const;

  void see_ready_marker();
  void see_shown_marker(SteadyTime now);
  void run_due_prestart(SteadyTime now);
  void see_game_end(SteadyTime now);
  void report_game_end(const platform::ExitStatus& status, std::chrono::seconds played,
                       bool launch_followed, SteadyTime now);
  void start_waiter();

  SharedState& shared_;
  LaunchServices services_;
  Clock clock_;
  LaunchWindowHooks window_;
  GameSession session_;
  BackgroundJob<WaiterEnd> waiter_;
  bool waiter_wanted_ = false;  // for the game handed over while the last waiter still stopped
  BackgroundJob<bool> warm_up_;
};

}  // namespace velka
