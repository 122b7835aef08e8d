/*
 * Tests how an import attempt's outcome becomes the settings section's state: the status message
 * with its error flag, the pending replace question, and whether a hidden game restarts. It also
 * checks the refusal shown while a game runs, that message text follows the chosen UI language,
 * and how a game session maps to a process state.
 */
#include "app/settings/import_section.h"

#include <gtest/gtest.h>

#include "app/settings/options/options_actions.h"
#include "harness/child_stand_in.h"
#include "platform/process.h"

namespace velka {
namespace {

using Message = ImportSectionState::Message;

TEST(ImportSection, EachOutcomeGivesItsLineQuestionAndRestart) {
  struct Case {
    std::string name;
    Result<ImportOutcome> outcome;
    std::optional<std::string> pending;
    std::optional<Message> message;
    bool restart_hidden_game;
  };
  // Only a successful import asks for a hidden game restart; a would-replace outcome opens the
  // question with the launcher's name and leaves no message, and a failure prefixes the error text
  // with the failed line.
  const std::vector<Case> cases = {
      {"imported", ImportOutcome{Imported{"Modrinth (Fabulously)"}}, std::nullopt,
       Message{"Imported the accounts from Modrinth (Fabulously).", false}, true},
      {"nothing found, shown as an error", ImportOutcome{NothingFound{}}, std::nullopt,
       Message{"No accounts found in other launchers.", true}, false},
      {"would replace: the question opens and the line clears",
       ImportOutcome{WouldReplace{"Minecraft Launcher"}}, "Minecraft Launcher", std::nullopt,
       false},
      {"failed", Error{"copy from Minecraft Launcher: Permission denied"}, std::nullopt,
       Message{"Import failed: copy from Minecraft Launcher: Permission denied", true}, false},
  };
  for (const Case& c : cases) {
    const ImportAttemptResult result = import_attempt_result(c.outcome, UiLanguage::en_gb);
    EXPECT_EQ(result.section.pending_import, c.pending) << c.name;
    EXPECT_EQ(result.section.import_message, c.message) << c.name;
    EXPECT_EQ(result.restart_hidden_game, c.restart_hidden_game) << c.name;
  }
}

TEST(ImportSection, LinesSpeakTheWindowsLanguage) {
  const ImportAttemptResult result =
      import_attempt_result(ImportOutcome{Imported{"Minecraft Launcher"}}, UiLanguage::de_de);
  ASSERT_TRUE(result.section.import_message);
  // The source name must appear in the translated line, and the whole line must equal tr_args with
  // that name filled in.
  EXPECT_NE(result.section.import_message->text.find("Minecraft Launcher"), std::string::npos);
  EXPECT_EQ(result.section.import_message->text,
            tr_args(UiLanguage::de_de, MessageId::import_done, {"Minecraft Launcher"}));

  // Refusing an import while playing also closes any pending question and shows the close-game
  // line as an error.
  const ImportSectionState refused = import_refused_while_playing(UiLanguage::uk_ua);
  EXPECT_EQ(refused.pending_import, std::nullopt) << "the question closes";
  EXPECT_EQ(refused.import_message,
            (Message{std::string(tr(UiLanguage::uk_ua, MessageId::close_game_first)), true}));
}

TEST(GameProcessState, NoneHiddenOrHandedOver) {
  GameSession session;
  EXPECT_EQ(game_process_state(session), GameProcessState::none);
  // A real child process that waits is spawned as the game, and it is terminated and waited on at
  // the end so the test leaves no process running.
  auto game = platform::spawn_process(test::child_waiting());
  ASSERT_TRUE(game) << game.error();
  session.game = std::move(*game);
  EXPECT_EQ(game_process_state(session), GameProcessState::hidden);
  // The same session with a running process reads as handed over once handed_off is set, so
  // handed_off takes precedence over the process.
  session.handed_off = true;
  EXPECT_EQ(game_process_state(session), GameProcessState::handed_over);
  ASSERT_TRUE(session.game->terminate());
  EXPECT_TRUE(session.game->wait());
}

}  // namespace
}  // namespace velka
