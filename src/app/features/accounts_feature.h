#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>

#include "accounts/launch_identity.h"
#include "accounts/launcher_account.h"
#include "accounts/ms_account.h"
#include "accounts/sign_in_result.h"
#include "accounts/stored_sign_in.h"
#include "accounts/token_chain.h"
#include "app/features/shared_state.h"
#include "util/result.h"

namespace velka {

// The window's side of the accounts: the stored Microsoft sign-in it holds, the official
// launcher's session read at start and the token refresh. Only the UI thread touches it.
class AccountsFeature {
 public:
  AccountsFeature(TokenChainContext chain, std::filesystem::path account_file,
                  std::filesystem::path login_result_file)
      : chain_(std::move(chain)),
        account_file_(std::move(account_file)),
        login_result_file_(std::move(login_result_file)) {}

  // Start-up: keeps the official launcher's session and reads the stored sign-in.
  void load(std::optional<LauncherAccount> launcher_account);

  const std::optional<MsAccount>& held() const { return held_; }
  const std::optional<LauncherAccount>& launcher_account() const { return launcher_account_; }
  bool refresh_busy() const { return job_.busy(); }

  // The identity for a launch or pre-start; an expired held sign-in starts its refresh
  // (unless one runs) and answers refresh pending.
  SessionAnswer fresh_session(const Config& config, const IdentitySources& sources) {
    return ensure_fresh_session(config, held_, job_, sources);
  }

  // Start-up: refreshes the stored sign-in when it expires within three hours of `now`
  // (Unix seconds), whatever the account kind; true when a refresh started.
  bool refresh_if_due_at_start(std::int64_t now);

  // Deletes the stored sign-in and forgets it; a refresh still running is cancelled and its
  // result dropped when it comes. A file that cannot be deleted is the error, and then the
  // sign-in stays held, as it stays stored.
  Status sign_out();

  // The frame's look at the refresh, never waiting: once its result has arrived, a new
  // sign-in is saved and held, the account kind becomes microsoft, the settings are saved
  // and the status says the player's name and "signed in"; an error is shown as it is and
  // changes nothing else. Whether the refresh succeeded, once, for the launch controller.
  std::optional<bool> poll_refresh(SharedState& shared);

  // The sign-in window process, while one runs; the account panel starts it.
  std::optional<platform::ChildProcess>& sign_in_child() { return sign_in_child_; }

  // The frame's look at the sign-in window process, never waiting: once it has ended, its
  // result file decides. A sign-in makes the account it stored the held one, the account
  // kind microsoft (the settings are saved) and the status the player's name and "signed
  // in"; an error is shown as it is; no result is "sign in window closed".
  void poll_sign_in(SharedState& shared);

  // The window is closing: a running refresh is asked to stop. Whether it has ended by
  // `deadline`, waiting until then at most.
  void cancel_jobs();
  bool jobs_ended_by(std::chrono::steady_clock::time_point deadline) const;

 private:
  TokenChainContext chain_;
  std::filesystem::path account_file_;
  std::filesystem::path login_result_file_;
  std::optional<MsAccount> held_;
  std::optional<LauncherAccount> launcher_account_;
  AccountJob job_;
  std::optional<platform::ChildProcess> sign_in_child_;
};

}  // namespace velka
