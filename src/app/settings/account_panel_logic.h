#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "accounts/launcher_account.h"
#include "settings/config.h"
#include "settings/message_catalog.h"

namespace velka {

// The offline name as typed, cut down to what servers accept: only A-Z, a-z, 0-9 and "_"
// are kept, in order, and at most 16 of them. The minimum length is the launch's check.
std::string sanitize_offline_name(std::string_view typed);

// What the Microsoft row shows beside the stored account's name, first match winning.
MessageId microsoft_status_word(bool sign_in_child_runs, bool token_current, bool refresh_busy);

// What the Microsoft kind shows after the kind choice.
enum class MicrosoftRow {
  account_with_buttons,  // name and status word, then "Switch account" and "Sign out"
  account_only,          // name and "sign in window open"; no buttons while the window runs
  sign_in_button,        // "Sign in with Microsoft"
  finish_sign_in_hint,   // "finish the sign in in the Microsoft window"
};

MicrosoftRow microsoft_row(bool has_stored_sign_in, bool sign_in_child_runs);

// The launcher-kind label: its text and whether it is drawn in the bright text colour (the
// heading colour otherwise).
struct AccountLabel {
  std::string text;
  bool bright = false;
};

// The line for the official launcher's session read at start, judged at `now` (Unix
// seconds).
AccountLabel launcher_account_label(UiLanguage language,
                                    const std::optional<LauncherAccount>& session,
                                    std::int64_t now);

// The hint line under the account row for the kind now selected.
MessageId account_hint(AccountKind kind);

}  // namespace velka
