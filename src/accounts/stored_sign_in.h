#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "accounts/ms_account.h"
#include "accounts/token_chain.h"
#include "util/background_job.h"
#include "util/result.h"

namespace velka {

inline constexpr char stored_sign_in_unreadable[] =
    "the stored sign in could not be read, sign in again";

// A stored sign-in expiring sooner than this after the window opens is refreshed at once.
inline constexpr std::int64_t start_refresh_window_seconds = 10800;

// True when the token is not empty and `expires_at` lies after `now`.
bool token_still_valid(std::string_view access_token, std::int64_t expires_at, std::int64_t now);

// True when the stored sign-in expires before now + three hours; never overflows.
bool refresh_due_at_start(std::int64_t expires_at, std::int64_t now);

// The most `account.json` may hold; a real one holds a few kilobytes. A larger file, or one
// that is no regular file, cannot be read.
inline constexpr std::uint64_t max_account_file_bytes = 1 << 20;

// The stored sign-in, read strictly: a missing or unreadable file, text that is not one
// JSON object, a value of the wrong type or a field given twice all give none. Missing
// fields are empty (0 for `expires_at`); other keys are ignored.
std::optional<MsAccount> parse_account_json(std::string_view text);
std::optional<MsAccount> load_account(const std::filesystem::path& file);

// The file's text: pretty JSON, two-space indentation, fields in record order, no line
// break after the closing brace.
std::string account_json_text(const MsAccount& account);

// Writes the file readable by the owner alone, replacing any earlier one atomically and
// creating its folder; a file that could not be read for its kind or size is left as it is,
// and that is the error. Callers that must not report a failure ignore the answer.
Status save_account(const MsAccount& account, const std::filesystem::path& file);

// Unseals the stored refresh token and runs the token chain with it. Blocks.
Result<MsAccount> refresh_stored_sign_in(std::string_view refresh_protected,
                                         const TokenChainContext& context);

// The window's token refresh: at most one at a time. Only the UI thread touches it. Busy
// from the start until the poll has taken the result.
struct AccountJob {
  BackgroundJob<Result<MsAccount>> refresh;
  // Set when the player signs out while a refresh runs: its result is thrown away when it
  // comes, so a sign-in the player left cannot come back.
  bool drop_result = false;

  bool busy() const { return refresh.busy(); }
};

// Starts a refresh of `account` on its own thread unless one runs; true when it started.
bool spawn_refresh_thread(AccountJob& job, const MsAccount& account, TokenChainContext context);

// The window's start: refreshes a stored sign-in that expires within three hours, whatever
// the account kind; true when a refresh started.
bool refresh_stored_sign_in_at_start(AccountJob& job, const std::optional<MsAccount>& account,
                                     std::int64_t now, TokenChainContext context);

// The poll's side: the result once it has arrived, which makes the job idle; none while
// the refresh runs, when none was started, or when its result was to be dropped.
std::optional<Result<MsAccount>> take_refresh_result(AccountJob& job);

// Sign-out's side: a running refresh is cancelled and its result dropped when it comes.
void drop_refresh_result(AccountJob& job);

}  // namespace velka
