/*
 * Checks the pure functions behind the account panel: cleaning a typed offline name, picking the
 * Microsoft status word and row layout, labelling the launcher account, and the hint for each
 * account kind. Most tests loop over a case table and stream the input into the failure message.
 */
#include "app/settings/account_panel_logic.h"

#include <gtest/gtest.h>

namespace velka {
namespace {

// The expected outputs show that non-ASCII bytes, spaces and punctuation are dropped, not
// replaced, and that the sixteen-character cap applies after filtering: twenty leading exclamation
// marks vanish and leave "abc", while eighteen underscores are cut to sixteen.
TEST(OfflineName, KeepsOnlyAsciiLettersDigitsAndUnderscoreUpToSixteen) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Steve Miner!", "SteveMiner"},
      {"abcdefghijklmnopqrst", "abcdefghijklmnop"},
      {"Jos\xC3\xA9_99", "Jos_99"},
      {"\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD", ""},
      {"\xD0\x98van_Petrov", "van_Petrov"},
      {"a-b.c d\te", "abcde"},
      {"", ""},
      {"__________________", "________________"},
      {"!!!!!!!!!!!!!!!!!!!!abc", "abc"},
      {"Ab", "Ab"},
  };
  for (const auto& [typed, expected] : cases) {
    // Streaming the typed text names the failing case in the output.
    EXPECT_EQ(sanitize_offline_name(typed), expected) << typed;
  }
}

TEST(MicrosoftStatusWord, FirstMatchWins) {
  struct Case {
    bool child, current, busy;
    MessageId expected;
  };
  // The rows encode a priority order: child wins whatever the other two say, then current, then
  // busy, and only all three false gives expired.
  const std::vector<Case> cases = {
      {true, true, true, MessageId::sign_in_window_open},
      {true, false, false, MessageId::sign_in_window_open},
      {false, true, true, MessageId::signed_in},
      {false, false, true, MessageId::refreshing},
      {false, false, false, MessageId::expired},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(microsoft_status_word(c.child, c.current, c.busy), c.expected)
        << c.child << c.current << c.busy;
  }
}

TEST(MicrosoftRow, ButtonsHideWhileTheSignInWindowRuns) {
  // The first argument chooses between showing an account and offering sign-in; the second, true
  // while the sign-in window runs, swaps the buttons for a bare account line or a finish hint.
  EXPECT_EQ(microsoft_row(true, false), MicrosoftRow::account_with_buttons);
  EXPECT_EQ(microsoft_row(true, true), MicrosoftRow::account_only);
  EXPECT_EQ(microsoft_row(false, false), MicrosoftRow::sign_in_button);
  EXPECT_EQ(microsoft_row(false, true), MicrosoftRow::finish_sign_in_hint);
}

TEST(LauncherAccountLabel, CurrentExpiredOrMissing) {
  const std::int64_t now = 1'700'000'000;
  // Expiry is exclusive: a token ending one second after now is current, one ending exactly at now
  // is expired, and an empty token is expired however far off its expiry lies.
  const LauncherAccount current{"Alex", "id", "token", now + 1};
  const LauncherAccount at_expiry{"Alex", "id", "token", now};
  const LauncherAccount no_token{"Alex", "id", "", now + 3600};

  const AccountLabel shown = launcher_account_label(UiLanguage::en_us, current, now);
  EXPECT_EQ(shown.text, "Alex from the Minecraft Launcher");
  EXPECT_TRUE(shown.bright);
  for (const LauncherAccount& expired : {at_expiry, no_token}) {
    const AccountLabel label = launcher_account_label(UiLanguage::en_us, expired, now);
    EXPECT_EQ(label.text, "Alex: session expired, open the Minecraft Launcher once");
    EXPECT_FALSE(label.bright);
  }
  // With no account at all the label is dim, like an expired one.
  const AccountLabel none = launcher_account_label(UiLanguage::en_us, std::nullopt, now);
  EXPECT_EQ(none.text, "no account found in the Minecraft Launcher");
  EXPECT_FALSE(none.bright);
}

TEST(AccountHint, OnePerKind) {
  EXPECT_EQ(tr(UiLanguage::en_us, account_hint(AccountKind::offline)),
            "Offline works on cracked servers and in singleplayer.");
  EXPECT_EQ(tr(UiLanguage::en_us, account_hint(AccountKind::microsoft)),
            "Opens the Microsoft sign in window. Stays signed in on this PC. In game, the "
            "Accounts button switches accounts too.");
  EXPECT_EQ(tr(UiLanguage::en_us, account_hint(AccountKind::launcher)),
            "Reuses the session of the official launcher while it is valid.");
}

}  // namespace
}  // namespace velka
