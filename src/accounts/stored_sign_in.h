#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "accounts/ms_account.h"
#include "accounts/token_chain.h"
#include "util/channel.h"
#include "util/unix_clock.h"
#include "util/result.h"

namespace velka {

inline constexpr char stored_sign_in_unreadable[] =
    "the stored sign in could not be read, sign in again";

// A stored sign-in expiring sooner than this after the window opens is refreshed at once.
inline constexpr std::int64_t start_refresh_window_seconds = 10800;


// True when the token is not empty and `expires_at` lies after `now`.
bool token_still_valid(std::string_view access_token, std::int64_t expires_at, std::int64_t now);
bool token_still_valid(std::string_view access_token, std::int64_t expires_at);

// True when the stored sign-in expires before now + three hours; never overflows.
bool refresh_due_at_start(std::int64_t expires_at, std::int64_t now);

// `account.json` in this process's data folder.
std::filesystem::path account_json_path();

// The stored sign-in, read strictly: a missing or unreadable file, text that is not one
// JSON object, a value of the wrong type or a field given twice all give none. Missing
// fields are empty (0 for `expires_at`); other keys are ignored.
std::optional<MsAccount> parse_account_json(std::string_view text);
std::optional<MsAccount> load_account(const std::filesystem::path& file);
std::optional<MsAccount> load_account();

// The file's text: pretty JSON, two-space indentation, fields in record order, no line
// break after the closing brace.
std::string account_json_text(const MsAccount& account);

// Writes the file readable by the owner alone, replacing any earlier one atomically and
// creating its folder. Callers that must not report a failure ignore the answer.
Status save_account(const MsAccount& account, const std::filesystem::path& file);
Status save_account(const MsAccount& account);

// Unseals the stored refresh token and runs the token chain with it. Blocks.
Result<MsAccount> refresh_stored_sign_in(std::string_view refresh_protected,
                                         const TokenChainContext& context);

// The window's account job: at most one refresh thread at a time. Only the UI thread
// touches it. `busy` stays set from the start until the poll takes the result.
struct AccountJob {
  bool busy = false;
  std::optional<Receiver<Result<MsAccount>>> rx;  // the running refresh's one result
  // Joined when the window goes, so no refresh outlives what it uses; a refresh ends within
  // the HTTP agent's time-outs.
  std::jthread thread;
};

// Starts a refresh of `account` on its own thread unless one runs; true when it started.
bool spawn_refresh_thread(AccountJob& job, const MsAccount& account, TokenChainContext context);

// The window's start: refreshes a stored sign-in that expires within three hours, whatever
// the account kind; true when a refresh started.
bool refresh_stored_sign_in_at_start(AccountJob& job, const std::optional<MsAccount>& account,
                                     std::int64_t now, TokenChainContext context);

// The poll's side: the result once it has arrived, which makes the job idle and drops the
// channel; none while the refresh runs or when none was started.
std::optional<Result<MsAccount>> take_refresh_result(AccountJob& job);

}  // namespace velka
