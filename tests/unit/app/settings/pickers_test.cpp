#include "app/settings/pickers.h"

#include <gtest/gtest.h>

#include <fstream>

#include "app/features/shared_state.h"
#include "app/settings/options/options_actions.h"
#include "harness/system_values.h"
#include "harness/temp_dir.h"
#include "harness/whole_file.h"
#include "install/install_check.h"
#include "install/options_file.h"
#include "util/path_text.h"

namespace velka {
namespace {

TEST(GameFontLabel, DisplayNameOrMinecraft) {
  const std::vector<std::pair<std::string_view, std::string>> cases = {
      {"", "Minecraft"},
      {"vkclient:play", "Play Bold"},
      {"vkclient:montserrat-medium", "Montserrat Medium"},
      {"vkclient:poppins", "Poppins SemiBold"},
      {"vkclient:unknown", "Minecraft"},
      {"VKCLIENT:PLAY", "Minecraft"},
  };
  for (const auto& [id, label] : cases) {
    EXPECT_EQ(game_font_label(UiLanguage::de_de, id), label) << id;
  }
  EXPECT_EQ(game_font_table().size(), 7u);
  EXPECT_EQ(game_font_index(""), 0u);
  EXPECT_EQ(game_font_index("vkclient:russo"), 5u);
  EXPECT_EQ(game_font_index("vkclient:unknown"), std::nullopt) << "no entry is marked";
}

TEST(PickerLayout, SideBySideOnlyWhenBothRowsFit) {
  // 2 * (190 + 8) + 70 + 80 + 16 + 8 = 570
  struct Case {
    float available;
    PickerLayout expected;
  };
  const std::vector<Case> cases = {
      {570.0f, {true, 70.0f, 80.0f}},
      {900.0f, {true, 70.0f, 80.0f}},
      {569.5f, {false, 80.0f, 80.0f}},
      {200.0f, {false, 80.0f, 80.0f}},
  };
  for (const Case& c : cases) {
    const PickerLayout layout = picker_layout(c.available, 70.0f, 80.0f, 8.0f);
    EXPECT_EQ(layout.side_by_side, c.expected.side_by_side) << c.available;
    EXPECT_EQ(layout.language_label_width, c.expected.language_label_width) << c.available;
    EXPECT_EQ(layout.game_font_label_width, c.expected.game_font_label_width) << c.available;
  }
}

TEST(LauncherFontChoice, UnknownIdShowsMontserrat) {
  const std::vector<std::pair<std::string_view, std::size_t>> cases = {
      {"rajdhani", 0}, {"montserrat", 1}, {"ubuntu", 2}, {"play", 3},
      {"russo", 4},    {"poppins", 5},    {"comic", 1},  {"", 1},
  };
  for (const auto& [id, index] : cases) EXPECT_EQ(launcher_font_choice(id), index) << id;
}

class PickerFilesTest : public ::testing::Test {
 protected:
  test::TempDir dir;
  PickerFiles files{dir.path() / "vkclient.json", dir.path() / "options.txt"};

  Config saved() const {
    return load_settings(*files.settings_file, [] { return std::optional<std::string>(); });
  }
};

TEST_F(PickerFilesTest, LanguageChangeSavesAndWritesTheGamesLang) {
  std::ofstream(files.options_txt) << "lang:en_us\nfov:0.0\n";
  Config config = default_config();
  EXPECT_EQ(apply_language_change(config, UiLanguage::ru_ru, files), std::nullopt);
  EXPECT_EQ(config.language, "ru_ru");
  EXPECT_EQ(saved().language, "ru_ru");
  EXPECT_EQ(get_game_option(files.options_txt, "lang"), "ru_ru");

  EXPECT_EQ(apply_language_change(config, UiLanguage::en_gb, files), std::nullopt);
  EXPECT_EQ(get_game_option(files.options_txt, "lang"), "en_gb");
  EXPECT_EQ(tr(UiLanguage::en_gb, MessageId::launch), tr(UiLanguage::en_us, MessageId::launch));
}

// The language is still chosen and saved; the player learns why the game keeps its own.
TEST_F(PickerFilesTest, ALangThatCannotBeWrittenIsAnError) {
  std::filesystem::create_directory(files.options_txt);
  Config config = default_config();
  const std::optional<StatusText> failure = apply_language_change(config, UiLanguage::de_de, files);
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->text, path_text(files.options_txt) + ": a folder");
  EXPECT_TRUE(failure->error);
  EXPECT_EQ(saved().language, "de_de");
}

// A window that could not read its settings at its start saves none of its choices, even
// once the file can be read: the player's settings are still there.
TEST_F(PickerFilesTest, ASessionThatSavesNoSettingsLeavesTheFileAlone) {
  const std::string players = R"({"username": "Alex", "language": "fr_fr"})";
  std::ofstream(*files.settings_file) << players;
  const PickerFiles unsaved{std::nullopt, files.options_txt};
  Config config = default_config();
  EXPECT_EQ(apply_language_change(config, UiLanguage::de_de, unsaved), std::nullopt);
  (void)apply_game_font_change(config, UiLanguage::de_de, unsaved);
  (void)apply_resource_pack_switch(config, UiLanguage::de_de, unsaved);
  EXPECT_EQ(get_game_option(files.options_txt, "lang"), "de_de") << "the game's options are";
  EXPECT_EQ(read_whole_file(*files.settings_file), players);

  SharedState shared(*files.settings_file, Clock{});
  shared.settings_unread = true;
  shared.config.username = "Steve";
  shared.save_settings();
  EXPECT_EQ(shared.settings_to_save(), std::nullopt);
  EXPECT_EQ(read_whole_file(*files.settings_file), players);
}

TEST_F(PickerFilesTest, GameFontChangeRebuildsThePackList) {
  std::ofstream(files.options_txt) << "resourcePacks:[\"vanilla\"]\n";
  Config config = default_config();
  config.low_on_fire = false;
  config.game_font = "vkclient:play";
  const StatusText status = apply_game_font_change(config, UiLanguage::en_us, files);
  EXPECT_EQ(status.text, "applied, in the running game too");
  EXPECT_FALSE(status.error);
  EXPECT_EQ(saved().game_font, "vkclient:play");
  EXPECT_EQ(get_game_option(files.options_txt, "resourcePacks"), "[\"vanilla\",\"vkclient:play\"]");

  config.game_font = "";
  (void)apply_game_font_change(config, UiLanguage::en_us, files);
  EXPECT_EQ(get_game_option(files.options_txt, "resourcePacks"), "[\"vanilla\"]");
}

TEST_F(PickerFilesTest, FailedRebuildIsAnOptionsTxtErrorButTheFontStaysSaved) {
  std::filesystem::create_directory(files.options_txt);  // cannot be read or written
  Config config = default_config();
  config.game_font = "vkclient:russo";
  const StatusText status = apply_game_font_change(config, UiLanguage::en_us, files);
  EXPECT_TRUE(status.error);
  EXPECT_EQ(status.text, path_text(files.options_txt) + ": a folder");
  EXPECT_EQ(saved().game_font, "vkclient:russo");
}

TEST_F(PickerFilesTest, ResourcePackSwitchRenewsOnlyACurrentStamp) {
  std::ofstream(files.options_txt) << "resourcePacks:[\"vanilla\"]\n";
  Config config = default_config();
  config.username = "Steve";
  config.installed = install_stamp(config);
  config.low_on_fire = !config.low_on_fire;
  const StatusText status = apply_resource_pack_switch(config, UiLanguage::en_us, files);
  EXPECT_FALSE(status.error);
  EXPECT_EQ(config.installed, install_stamp(config));
  EXPECT_EQ(saved(), config);

  config.installed = "stale";
  config.low_on_fire = !config.low_on_fire;
  (void)apply_resource_pack_switch(config, UiLanguage::en_us, files);
  EXPECT_EQ(config.installed, "stale") << "a stale install is never marked complete";
  EXPECT_EQ(saved().low_on_fire, config.low_on_fire);

  std::filesystem::remove(files.options_txt);
  std::filesystem::create_directory(files.options_txt);
  config.installed = install_stamp(config);
  const std::string before = config.installed;
  config.low_on_fire = !config.low_on_fire;
  EXPECT_TRUE(apply_resource_pack_switch(config, UiLanguage::en_us, files).error);
  EXPECT_EQ(config.installed, before) << "a failed rebuild renews nothing";
}

TEST(EndOfFrame, StepsInTheirFixedOrder) {
  OptionsFrameChanges all{true, true, {{"fov", "0.5"}}, true, true};
  EXPECT_EQ(end_of_frame_steps(all),
            (std::vector<EndOfFrameStep>{
                EndOfFrameStep::reload_launcher_font, EndOfFrameStep::rebuild_resource_packs,
                EndOfFrameStep::write_option_edits, EndOfFrameStep::update_mods,
                EndOfFrameStep::verify_files}));
  EXPECT_TRUE(end_of_frame_steps({}).empty());
  OptionsFrameChanges some;
  some.mods_switched = true;
  some.verify_pressed = true;
  EXPECT_EQ(end_of_frame_steps(some), (std::vector<EndOfFrameStep>{EndOfFrameStep::update_mods,
                                                                   EndOfFrameStep::verify_files}));
}

TEST(ModsSwitch, ActionByGameProcess) {
  EXPECT_EQ(mods_switch_action(GameProcessState::none), ModsAction::install);
  EXPECT_EQ(mods_switch_action(GameProcessState::hidden),
            ModsAction::stop_hidden_game_then_install);
  EXPECT_EQ(mods_switch_action(GameProcessState::handed_over), ModsAction::mark_for_next_start);
}

}  // namespace
}  // namespace velka
