#include "app/features/launch_feature.h"

#include <fmt/format.h>

#include <algorithm>
#include <string_view>
#include <system_error>
#include <utility>
#include <variant>

#include "launch/handoff.h"
#include "launch/launch_fingerprint.h"
#include "launch/launch_reports.h"
#include "settings/message_catalog.h"

namespace velka {
namespace {

using std::chrono::milliseconds;

constexpr milliseconds close_after_handoff{200};
constexpr milliseconds prestart_after_settings{200};
constexpr milliseconds close_after_clean_exit{300};
constexpr milliseconds prestart_after_cancel{300};
constexpr milliseconds prestart_after_game{800};

void call(const std::function<void()>& hook) {
  if (hook) hook();
}

// How long the hand-off took, for the start-time report of the next run.
void write_last_launch(const DataLayout& layout, milliseconds handoff) {
  write_launch_report(layout.logs_dir() / "last-launch.txt",
                      fmt::format("handoff_ms {}\n", handoff.count()));
}

}  // namespace

std::string play_time_text(std::chrono::seconds played) {
  const long long seconds = std::max<long long>(played.count(), 0);
  if (seconds >= 3600) return fmt::format("{}h {:02}m", seconds / 3600, seconds % 3600 / 60);
  if (seconds >= 60) return fmt::format("{}m {:02}s", seconds / 60, seconds % 60);
  return fmt::format("{}s", seconds);
}

std::int32_t reported_exit_code(const platform::ExitStatus& status) {
  if (status.signal != 0) return 128 + status.signal;
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(status.exit_code));
}

LaunchFeature::LaunchFeature(SharedState& shared, LaunchServices services, Clock clock)
    : shared_(shared), services_(std::move(services)), clock_(std::move(clock)) {}

void LaunchFeature::on_found_installed() {
  // The warm-up is for a game that will not be pre-started: a pre-start reads the same
  // files, so the warm-up never starts when the policy allows one, even if none starts.
  if (preload_allowed(shared_.config.preload, services_.total_memory)) {
    try_prestart();
    return;
  }
  warm_up_.start([warm = services_.warm_file_cache](const CancelToken& cancel) {
    if (warm) warm(cancel);
    return true;
  });
}

void LaunchFeature::on_install_job_ended(bool succeeded) {
  if (!succeeded) {
    // A launch the player asked for belongs to this install; a later one, such as a
    // verification from the options, must not start the game unasked.
    session_.launch_after_install = false;
    return;
  }
  if (std::exchange(session_.launch_after_install, false)) {
    press_play();
  } else {
    try_prestart();
  }
}

void LaunchFeature::on_refresh_ended(bool succeeded) {
  if (!succeeded) {
    session_.launch_after_refresh = false;
    session_.prestart_after_refresh = false;
    return;
  }
  // A refresh that came back already expired must not start another one: that would loop.
  if (std::exchange(session_.launch_after_refresh, false)) {
    press_play(IdentityRule::never_refresh);
  } else if (std::exchange(session_.prestart_after_refresh, false)) {
    try_prestart(IdentityRule::never_refresh);
  }
}

void LaunchFeature::poll() {
  // Threads that have finished are joined here, never waited for.
  (void)waiter_.take_result();
  (void)warm_up_.take_result();
  if (waiter_wanted_) start_waiter();
  const SteadyTime now = clock_.steady_now();
  see_ready_marker();
  see_shown_marker(now);
  run_due_prestart(now);
  see_game_end(now);
}

void LaunchFeature::press_launch() {
  switch (services_.install_state()) {
    case InstallState::checking:
      return;
    case InstallState::needs_install:
      call(window_.click);
      session_.launch_after_install = true;
      services_.start_install();
      return;
    case InstallState::ready:
      press_play();
      return;
  }
}

void LaunchFeature::press_play() {
  press_play(IdentityRule::may_refresh);
}

void LaunchFeature::press_play(IdentityRule rule) {
  if (session_.show_sent_at) return;  // a hand-off is under way
  const DataLayout& layout = services_.launch_context.layout;
  if (session_.game && session_.handed_off) {
    if (marker_present(layout.handoff_dir(), closing_marker)) {
      session_.launch_again_after_close = true;
      session_.show_sent_at = clock_.steady_now();
      call(window_.click);
    } else {
      shared_.show_error(std::string(tr(shared_.language(), MessageId::game_already_running)));
    }
    return;
  }
  const SessionAnswer answer = identity(rule);
  if (std::holds_alternative<RefreshPending>(answer)) {
    session_.launch_after_refresh = true;
    shared_.show_info(std::string(tr(shared_.language(), MessageId::refreshing_microsoft_session)));
    return;
  }
  if (const auto* error = std::get_if<Error>(&answer)) {
    shared_.show_error(error->message);
    return;
  }
  const auto& player = std::get<LaunchIdentity>(answer);

  // A build error leaves the fingerprint empty; the spawn below reports it.
  const Result<LaunchSpec> wanted = build_spec(player);
  const std::string fingerprint = wanted ? preload_fingerprint(*wanted) : std::string();
  const bool keep =
      session_.game && session_.prestart && session_.prestart->fingerprint == fingerprint;
  if (!keep) {
    stop_game(session_);
    if (const Status started = spawn_for_handoff(player); !started) {
      shared_.show_error(started.error());
      return;
    }
  }
  // A kept game joins the server recorded at its pre-start.
  const std::optional<std::string> server =
      session_.prestart ? session_.prestart->join_server : std::nullopt;
  if (!session_.game) {
    stop_game(session_);
    shared_.show_error("the game did not start");
    return;
  }
  if (const Status sent = send_handoff_show(*session_.game, server); !sent) {
    stop_game(session_);
    shared_.show_error(sent.error());
    return;
  }
  call(window_.click);
  session_.show_sent_at = clock_.steady_now();
  call(window_.close_settings);
}

void LaunchFeature::cancel_loading() {
  if (!loading()) return;
  session_.show_sent_at.reset();
  stop_game(session_);
  call(window_.click);
  session_.launch_again_after_close = false;
  session_.prestart_due = clock_.steady_now() + prestart_after_cancel;
}

void LaunchFeature::show_loading_for_screenshot(bool shown) {
  if (shown) {
    session_.show_sent_at = clock_.steady_now();
  } else {
    session_.show_sent_at.reset();
  }
}

void LaunchFeature::stop_handed_over_game() {
  if (!can_stop_game()) return;
  session_.stop_requested = true;
  (void)session_.game->terminate();
}

void LaunchFeature::on_settings_closed() {
  if (session_.handed_off || session_.show_sent_at) return;
  if (session_.prestart && prestart_outdated()) {
    stop_game(session_);
  } else if (!preload_allowed(shared_.config.preload, services_.total_memory)) {
    stop_game(session_);
  }
  if (!session_.game) session_.prestart_due = clock_.steady_now() + prestart_after_settings;
}

void LaunchFeature::on_accounts_imported() {
  stop_game(session_);
  session_.prestart_due = clock_.steady_now() + prestart_after_settings;
}

void LaunchFeature::stop_hidden_game() {
  if (session_.handed_off || session_.show_sent_at) return;
  stop_game(session_);
}

void LaunchFeature::on_window_closing() {
  stop_game(session_);
  waiter_.cancel();
  warm_up_.cancel();
}

bool LaunchFeature::jobs_ended_by(SteadyTime deadline) const {
  return waiter_.ended_by(deadline) && warm_up_.ended_by(deadline);
}

void LaunchFeature::try_prestart(IdentityRule rule) {
  const PrestartContext context{
      .preload_policy = shared_.config.preload,
      .install_busy = services_.install_busy(),
      .install_ready = services_.install_state() == InstallState::ready,
      .total_memory = services_.total_memory,
      .fresh_session = [this, rule] { return identity(rule); },
      .build_spec = [this](const LaunchIdentity& player) { return build_spec(player); },
      .clock = clock_,
  };
  if (const Status decided = maybe_preload_game(session_, context); !decided) {
    shared_.show_error(decided.error());
  }
}

bool LaunchFeature::prestart_outdated() const {
  // No refresh starts here: without an identity the game is judged by the policy alone.
  const Result<LaunchIdentity> player = services_.current_identity();
  if (!player) return false;
  const Result<LaunchSpec> wanted = build_spec(*player);
  return wanted && preload_fingerprint(*wanted) != session_.prestart->fingerprint;
}

Result<LaunchSpec> LaunchFeature::build_spec(const LaunchIdentity& player) const {
  const LaunchContext& context = services_.launch_context;
  return build_launch_spec(shared_.config, player, context.layout.handoff_dir(), context);
}

Status LaunchFeature::spawn_for_handoff(const LaunchIdentity& player) {
  return velka::spawn_for_handoff(
      session_, player, [this](const LaunchIdentity& id) { return build_spec(id); }, clock_);
}

SessionAnswer LaunchFeature::identity(IdentityRule rule) const {
  if (rule == IdentityRule::may_refresh) return services_.fresh_session();
  Result<LaunchIdentity> current = services_.current_identity();
  if (!current) return Error{current.error()};
  return std::move(*current);
}

void LaunchFeature::see_ready_marker() {
  if (!session_.prestart || session_.prestart->ready_seen) return;
  if (marker_present(services_.launch_context.layout.handoff_dir(), ready_marker)) {
    session_.prestart->ready_seen = true;
  }
}

void LaunchFeature::see_shown_marker(SteadyTime now) {
  const DataLayout& layout = services_.launch_context.layout;
  if (!session_.show_sent_at || !session_.game || session_.handed_off) return;
  if (!marker_present(layout.handoff_dir(), shown_marker)) return;
  session_.show_sent_at.reset();
  session_.handed_off = true;
  session_.shown_at = now;
  if (session_.prestart) {
    write_last_launch(
        layout, std::chrono::duration_cast<milliseconds>(now - session_.prestart->spawned_at));
  }
  if (shared_.config.keep_open) {
    call(window_.hide);
    start_waiter();
  } else {
    // The game keeps running once the launcher has closed.
    session_.close_due = now + close_after_handoff;
  }
}

void LaunchFeature::run_due_prestart(SteadyTime now) {
  if (!session_.prestart_due || now < *session_.prestart_due) return;
  session_.prestart_due.reset();
  try_prestart();
}

void LaunchFeature::see_game_end(SteadyTime now) {
  if (!session_.game) return;
  // A failed status query counts as still running.
  const Result<std::optional<platform::ExitStatus>> polled = session_.game->try_wait();
  if (!polled || !*polled) return;
  const platform::ExitStatus status = **polled;
  const std::chrono::seconds played =
      session_.shown_at ? std::chrono::duration_cast<std::chrono::seconds>(now - *session_.shown_at)
                        : std::chrono::seconds(0);
  const bool was_handed_off = session_.handed_off;
  session_.forget_game();
  session_.shown_at.reset();
  session_.handed_off = false;
  session_.show_sent_at.reset();

  bool launch_followed = false;
  if (was_handed_off) {
    if (std::exchange(session_.launch_again_after_close, false)) {
      press_play();
      launch_followed = true;
    } else {
      session_.prestart_due = now + prestart_after_game;
    }
    call(window_.focus);
  } else {
    session_.launch_again_after_close = false;
  }
  report_game_end(status, played, launch_followed, now);
}

void LaunchFeature::report_game_end(const platform::ExitStatus& status, std::chrono::seconds played,
                                    bool launch_followed, SteadyTime now) {
  const UiLanguage language = shared_.language();
  if (std::exchange(session_.stop_requested, false)) {
    shared_.show_info(std::string(tr(language, MessageId::game_stopped)));
    return;
  }
  const std::int32_t code = reported_exit_code(status);
  if (status.signal != 0 || code != 0) {
    // The next hand-off start keeps this game's output for the player to read.
    session_.keep_crash_log = true;
    const std::string code_text = std::to_string(code);
    if (shared_.config.open_logs_on_crash) {
      shared_.show_error(tr_args(language, MessageId::game_crashed, {code_text}));
      call(window_.open_log_tracker);
    } else {
      shared_.show_error(tr_args(language, MessageId::game_exited_with_code, {code_text}));
    }
    return;  // a crash never closes the launcher
  }
  shared_.show_info(tr_args(language, MessageId::game_closed_after, {play_time_text(played)}));
  if (!launch_followed && shared_.config.close_on_game_exit) {
    session_.close_due = now + close_after_clean_exit;
  }
}

void LaunchFeature::start_waiter() {
  (void)waiter_.take_result();
  if (waiter_.busy()) {
    // The previous game's waiter, whose end has been seen, stops within one of its steps;
    // the poll starts this game's waiter once it has, so the window thread never waits.
    waiter_.cancel();
    waiter_wanted_ = true;
    return;
  }
  waiter_wanted_ = false;
  if (!session_.game) return;
  const std::filesystem::path closing =
      services_.launch_context.layout.handoff_dir() / closing_marker;
  waiter_.start(
      [closing, game_id = session_.game->id(),
       requests = window_.waiter](const CancelToken& cancel) {
        return game_waiter_thread(closing, game_id, requests, cancel);
      },
      // Nothing else brings the hidden window back when the game ends: it shows again at
      // once, as for a game that cannot be watched, and says why.
      [this](std::string_view reason) {
        call(window_.waiter.show_and_raise);
        shared_.show_error(fmt::format("cannot watch the game: {}", reason));
        return WaiterEnd::not_watched;
      });
}

}  // namespace velka
