#pragma once

#include <optional>
#include <string>

#include "accounts/switcher_import.h"
#include "settings/ui_language.h"
#include "util/result.h"

namespace velka {

struct LauncherApp;
namespace ui {
class UiContext;
}

// The account import section's own lines, kept while the section is hidden.
struct ImportSectionState {
  // The source label of an import waiting for the player's "Replace"; none when no
  // question is open.
  std::optional<std::string> pending_import;
  // The result of the last attempt; it has no time-out and stays until the next attempt.
  struct Message {
    std::string text;
    bool is_error = false;

    bool operator==(const Message&) const = default;
  };
  std::optional<Message> import_message;
};

// What one import attempt leaves: the section's lines, and whether a game that was only
// pre-started has to make way, since it was started with the accounts that were replaced.
struct ImportAttemptResult {
  ImportSectionState section;
  bool restart_hidden_game = false;
};

// The section after an import that ran: the outcome, or the import's error text.
ImportAttemptResult import_attempt_result(const Result<ImportOutcome>& outcome,
                                          UiLanguage language);

// The section after an attempt refused because the player has the game: "Close the game
// first.", and the question closed.
ImportSectionState import_refused_while_playing(UiLanguage language);

// The section inside the options panel's Mods section, drawn while the account switcher is
// on: a hint, the import button or the replace question, and the result line.
void draw_import_section(LauncherApp& app, ui::UiContext& ctx);

// The replace question's two buttons, "Replace" and "Cancel", in one row.
void draw_import_confirm(LauncherApp& app, ui::UiContext& ctx);

// One import attempt on the UI thread; `replace` moves accounts already in the data folder
// to a backup. Refused while a game is handed over to the player; a hidden pre-started game
// is stopped after a successful import and pre-started again a moment later.
void run_account_import(LauncherApp& app, bool replace);

}  // namespace velka
