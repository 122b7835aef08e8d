#include "install/options_file.h"

#include <gtest/gtest.h>

#include "harness/contained_run.h"
#include "harness/system_values.h"
#include "harness/temp_dir.h"
#include "options_test_files.h"

namespace velka {
namespace {

using test::read_file;
using test::write_file;

struct GetCase {
  const char* name;
  std::string text;
  std::string key;
  std::optional<std::string> expected;
};

TEST(GetGameOption, ReadsTheFirstLineOfTheKeyTrimmed) {
  const std::vector<GetCase> cases = {
      {"spaces around the value", "lang: en_us \n", "lang", "en_us"},
      {"leading space: no key", " lang:en_us\n", "lang", std::nullopt},
      {"letter case matters", "Lang:en_us\n", "lang", std::nullopt},
      {"longer key is another key", "language:x\nlang:y", "lang", "y"},
      {"colons in the value", "lastServer:mc.example.com:25565\n", "lastServer",
       "mc.example.com:25565"},
      {"first of two lines", "lang:a\nlang:b\n", "lang", "a"},
      {"CRLF line ends", "maxFps:60\r\nlang:de_de\r\n", "lang", "de_de"},
      {"empty value", "lang:\n", "lang", ""},
      {"empty file", "", "lang", std::nullopt},
  };
  for (const auto& c : cases) {
    test::TempDir dir;
    write_file(dir.path() / "options.txt", c.text);
    EXPECT_EQ(get_game_option(dir.path() / "options.txt", c.key), c.expected) << c.name;
  }
}

TEST(GetGameOption, MissingFileOrFolderGivesNothing) {
  test::TempDir dir;
  EXPECT_EQ(get_game_option(dir.path() / "options.txt", "lang"), std::nullopt);
  std::filesystem::create_directory(dir.path() / "options.txt");
  EXPECT_EQ(get_game_option(dir.path() / "options.txt", "lang"), std::nullopt);
}

TEST(SetGameOptions, MissingFileGetsOneLinePerPairInOrder) {
  test::TempDir dir;
  ASSERT_TRUE(
      set_game_options(dir.path() / "options.txt", {{"lang", "en_us"}, {"fullscreen", "true"}}));
  EXPECT_EQ(read_file(dir.path() / "options.txt"), "lang:en_us\nfullscreen:true\n");
}

TEST(SetGameOptions, DropsBlankLinesReplacesFirstLineOnlyAndEndsLinesInLf) {
  test::TempDir dir;
  const auto file = dir.path() / "options.txt";
  write_file(file, "lang:en_us\r\n\r\n  \t\r\nmaxFps:60\r\n\nlang:de_de\r\n key:x");
  ASSERT_TRUE(set_game_options(file, {{"lang", "fr_fr"}, {"lastServer", "mc.example.com:25565"}}));
  EXPECT_EQ(read_file(file),
            "lang:fr_fr\nmaxFps:60\nlang:de_de\n key:x\nlastServer:mc.example.com:25565\n");
  EXPECT_EQ(get_game_option(file, "lastServer"), "mc.example.com:25565");
}

TEST(SetGameOptions, ALaterPairForTheSameKeyReplacesTheEarlierOne) {
  test::TempDir dir;
  ASSERT_TRUE(set_game_options(dir.path() / "options.txt", {{"maxFps", "60"}, {"maxFps", "144"}}));
  EXPECT_EQ(read_file(dir.path() / "options.txt"), "maxFps:144\n");
}

// Whoever shows errors can tell the player why a choice did not reach the game.
TEST(SetGameOptions, AFileThatCannotBeWrittenGivesTheSystemsReason) {
  test::TempDir dir;
  const auto in_missing_folder = dir.path() / "missing-folder" / "options.txt";
  const Status missing_folder = set_game_options(in_missing_folder, {{"lang", "en_us"}});
  ASSERT_FALSE(missing_folder);
  EXPECT_EQ(missing_folder.error(), test::writing_error_text(test::Obstacle::missing));
  EXPECT_FALSE(std::filesystem::exists(in_missing_folder));

  const auto folder_in_the_way = dir.path() / "options.txt";
  std::filesystem::create_directory(folder_in_the_way);
  const Status folder = set_game_options(folder_in_the_way, {{"lang", "en_us"}});
  ASSERT_FALSE(folder);
  EXPECT_EQ(folder.error(), test::writing_error_text(test::Obstacle::folder_in_the_way));
}

// The disk fills up while the game's options are rewritten: the old options stay byte for
// byte.
TEST(SetGameOptions, AFullDiskLeavesTheOldFileWhole) {
  test::TempDir dir;
  const auto file = dir.path() / "options.txt";
  std::string old_text;
  for (int i = 0; i < 30; ++i) old_text += "key_" + std::to_string(i) + ":some value\n";
  write_file(file, old_text);
  const int saved = test::run_on_full_disk(file, 100, [&] {
    (void)set_game_options(file, {{"lang", "en_us"}});
    return 0;
  });
  EXPECT_EQ(saved, 0);
  EXPECT_EQ(read_file(file), old_text);
}

}  // namespace
}  // namespace velka
