/*
 * Runs the import of the account switcher's accounts from the settings screen and keeps its result
 * lines in the app's import_section state. run_account_import first checks whether the player has
 * the game, then calls import_switcher_accounts and maps the outcome through import_attempt_result
 * into a fresh section state. draw_import_section shows either the import button or the replace
 * question; the question's Replace button reruns the import with replace set. Each attempt
 * overwrites the whole section state, so an old question or message does not outlive the next
 * attempt.
 */
#include "app/settings/import_section.h"

#include <imgui.h>

#include <type_traits>

#include "app/launcher_app.h"
#include "app/settings/options/options_actions.h"
#include "app/settings/options/options_sections.h"
#include "settings/message_catalog.h"
#include "ui/palette.h"
#include "ui/widgets.h"

namespace velka {
namespace {

constexpr ui::SizedFont line_font{ui::FontFamily::proportional, 13.f};

// The two message builders differ only in is_error, which picks the error or information colour
// when the line is drawn.
ImportSectionState::Message information(std::string text) {
  return {std::move(text), false};
}

ImportSectionState::Message error(std::string text) {
  return {std::move(text), true};
}

}  // namespace

ImportAttemptResult import_attempt_result(const Result<ImportOutcome>& outcome,
                                          UiLanguage language) {
  ImportAttemptResult result;
  ImportSectionState& section = result.section;
  // A failed import puts its error text into the message and leaves pending_import empty, which
  // closes any open question.
  if (!outcome) {
    section.import_message = error(tr_args(language, MessageId::import_failed, {outcome.error()}));
    return result;
  }
  std::visit(
      [&](const auto& found) {
        using Found = std::decay_t<decltype(found)>;
        // Only a successful import asks for the restart; the caller decides whether there is a
        // hidden game to restart.
        if constexpr (std::is_same_v<Found, Imported>) {
          section.import_message =
              information(tr_args(language, MessageId::import_done, {found.label}));
          result.restart_hidden_game = true;
        } else if constexpr (std::is_same_v<Found, NothingFound>) {
          section.import_message =
              error(std::string(tr(language, MessageId::import_nothing_found)));
        } else {
          // Any other outcome opens the replace question; no message is set, so the previous
          // message line disappears.
          section.pending_import = found.label;
        }
      },
      *outcome);
  return result;
}

ImportSectionState import_refused_while_playing(UiLanguage language) {
  return {.pending_import = std::nullopt,
          .import_message = error(std::string(tr(language, MessageId::close_game_first)))};
}

void run_account_import(LauncherApp& app, bool replace) {
  const UiLanguage language = app.shared.language;
  const GameProcessState game = game_process_state(app.launch.session());
  // A game the player has is left alone: the import does not run, and the refusal replaces the
  // whole section state.
  if (game == GameProcessState::handed_over) {
    app.import_section = import_refused_while_playing(language);
    return;
  }
  const Result<ImportOutcome> outcome = import_switcher_accounts(
      replace, switcher_import_context(app.env.variables, app.env.layout.root(), app.env.clock));
  ImportAttemptResult result = import_attempt_result(outcome, language);
  app.import_section = std::move(result.section);
  // Only a hidden pre-started game is restarted; with no game, nothing holds the old accounts.
  if (result.restart_hidden_game && game == GameProcessState::hidden) {
    app.launch.on_accounts_imported();
  }
}

void draw_import_confirm(LauncherApp& app, ui::UiContext& ctx) {
  const UiLanguage language = app.shared.language;
  if (ui::sound_button(ctx, tr(language, MessageId::replace), 120.f, 32.f)) {
    run_account_import(app, /*replace=*/true);
  }
  ImGui::SameLine();
  if (ui::sound_button(ctx, tr(language, MessageId::cancel), 120.f, 32.f)) {
    // Cancel only closes the question; the last message line stays.
    app.import_section.pending_import.reset();
  }
}

void draw_import_section(LauncherApp& app, ui::UiContext& ctx) {
  const UiLanguage language = app.shared.language;
  hint_row(ctx, tr(language, MessageId::import_accounts_hint));
  ui::add_space(4.f);
  // The reference binds to the optional itself; the branch runs only when it holds a source label.
  if (const std::optional<std::string>& source = app.import_section.pending_import) {
    label_row(ctx, tr_args(language, MessageId::import_would_replace, {*source}));
    ui::add_space(4.f);
    draw_import_confirm(app, ctx);
  } else if (ui::sound_button(ctx, tr(language, MessageId::import_accounts), 260.f, 32.f)) {
    run_account_import(app, /*replace=*/false);
  }
  if (const auto& message = app.import_section.import_message) {
    ui::add_space(2.f);
    ui::styled_label(ctx, message->text, line_font,
                     message->is_error ? ui::palette::error : ui::palette::information);
  }
}

}  // namespace velka
