/*
 * Turns the account row's raw state into what it shows: the typed offline name, the Microsoft
 * sign-in state and the official launcher's session. They become a filtered name, status words, a
 * row layout and label text, with no widget drawn here. Each function takes plain values, so the
 * drawing code passes in what it reads each frame.
 */
#include "app/settings/account_panel_logic.h"

#include "accounts/stored_sign_in.h"

namespace velka {

namespace {

// The cap stops the copy; if 20 allowed characters are typed, only the first 16 are kept.
constexpr std::size_t max_offline_name_length = 16;

bool allowed_in_offline_name(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

}  // namespace

std::string sanitize_offline_name(std::string_view typed) {
  std::string name;
  for (const char c : typed) {
    // Checked before each byte, so once the name holds 16 characters the rest of the input is not
    // looked at.
    if (name.size() == max_offline_name_length) break;
    // Bytes of multi-byte characters are never ASCII, so accented and Cyrillic letters drop
    // out whole.
    if (allowed_in_offline_name(c)) name.push_back(c);
  }
  return name;
}

MessageId microsoft_status_word(bool sign_in_child_runs, bool token_current, bool refresh_busy) {
  // A running sign-in window outranks the token: with the window open and a current token, the
  // word is still sign_in_window_open.
  if (sign_in_child_runs) return MessageId::sign_in_window_open;
  if (token_current) return MessageId::signed_in;
  if (refresh_busy) return MessageId::refreshing;
  return MessageId::expired;
}

MicrosoftRow microsoft_row(bool has_stored_sign_in, bool sign_in_child_runs) {
  if (has_stored_sign_in) {
    // While the sign-in child runs, no Switch or Sign out buttons are offered, with or without a
    // stored account.
    return sign_in_child_runs ? MicrosoftRow::account_only : MicrosoftRow::account_with_buttons;
  }
  return sign_in_child_runs ? MicrosoftRow::finish_sign_in_hint : MicrosoftRow::sign_in_button;
}

AccountLabel launcher_account_label(UiLanguage language,
                                    const std::optional<LauncherAccount>& session,
                                    std::int64_t now) {
  // No session read at start gives the plain no-account text in the heading colour.
  if (!session) return {std::string(tr(language, MessageId::no_launcher_account)), false};
  // An expired token still names the account, but in the heading colour, so the player sees whose
  // session lapsed.
  if (token_still_valid(session->access_token, session->expires_at, now)) {
    return {tr_args(language, MessageId::launcher_account_name, {session->name}), true};
  }
  return {tr_args(language, MessageId::launcher_session_expired, {session->name}), false};
}

MessageId account_hint(AccountKind kind) {
  switch (kind) {
    case AccountKind::microsoft:
      return MessageId::microsoft_hint;
    case AccountKind::launcher:
      return MessageId::launcher_account_hint;
    case AccountKind::offline:
      // Offline falls through to the shared return below, which also covers any value outside the
      // enum.
      break;
  }
  return MessageId::offline_hint;
}

}  // namespace velka
