#include "install/options_file.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "harness/contained_run.h"
#include "harness/system_values.h"
#include "harness/temp_dir.h"
#include "install/resource_pack.h"
#include "options_test_files.h"
#include "util/path_text.h"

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

// Each pair sees the lines as the earlier pairs left them, in the file or appended.
TEST(SetGameOptions, EachPairSeesTheLinesTheEarlierPairsSet) {
  const struct {
    const char* name;
    std::string text;
    GameOptionPairs pairs;
    std::string expected;
  } cases[] = {
      {"same key twice on a line of the file",
       "maxFps:60\nlang:en_us\n",
       {{"maxFps", "120"}, {"maxFps", "144"}},
       "maxFps:144\nlang:en_us\n"},
      {"a set line's value makes it another key's",
       "a:1\nb:2\n",
       {{"a", "b:c"}, {"a:b", "x"}},
       "a:b:x\nb:2\n"},
      {"an appended line's value makes it another key's",
       "b:2\n",
       {{"a", "b:c"}, {"a:b", "x"}},
       "b:2\na:b:x\n"},
      {"a line set by a pair is no blank line", "  \nlang:en_us", {{"lang", ""}}, "lang:\n"},
  };
  for (const auto& c : cases) {
    test::TempDir dir;
    const auto file = dir.path() / "options.txt";
    write_file(file, c.text);
    ASSERT_TRUE(set_game_options(file, c.pairs)) << c.name;
    EXPECT_EQ(read_file(file), c.expected) << c.name;
  }
}

// Whoever shows errors can tell the player why a choice did not reach the game, and which
// file it is.
TEST(SetGameOptions, AFileThatCannotBeWrittenGivesTheSystemsReason) {
  test::TempDir dir;
  const auto in_missing_folder = dir.path() / "missing-folder" / "options.txt";
  const Status missing_folder = set_game_options(in_missing_folder, {{"lang", "en_us"}});
  ASSERT_FALSE(missing_folder);
  EXPECT_EQ(missing_folder.error(), path_text(in_missing_folder) + ": " +
                                        test::writing_error_text(test::Obstacle::missing));
  EXPECT_FALSE(std::filesystem::exists(in_missing_folder));

  const auto folder_in_the_way = dir.path() / "options.txt";
  std::filesystem::create_directory(folder_in_the_way);
  const Status folder = set_game_options(folder_in_the_way, {{"lang", "en_us"}});
  ASSERT_FALSE(folder);
  EXPECT_EQ(folder.error(), path_text(folder_in_the_way) + ": a folder");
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

// An options.txt of exactly its limit, which every reader takes: no writer grows it past
// the limit, where no reader would take it back and every later install would fail.
TEST(OptionsFileLimit, NoWriterGrowsAFullFilePastIt) {
  const std::vector<std::pair<std::string, std::function<Status(const std::filesystem::path&)>>>
      writers = {
          {"set_game_options",
           [](const std::filesystem::path& file) {
             return set_game_options(file, {{"lang", "en_us"}});
           }},
          {"apply_resource_packs",
           [](const std::filesystem::path& file) {
             return apply_resource_packs(file, true, "vkclient:play");
           }},
      };
  std::string full = std::string(max_options_file_bytes - 1, 'x') + "\n";
  full.replace(0, 4, "key:");
  for (const auto& [name, write] : writers) {
    SCOPED_TRACE(name);
    test::TempDir dir;
    const auto file = dir.path() / "options.txt";
    write_file(file, full);
    ASSERT_TRUE(read_options_text(file).has_value());
    const Status written = write(file);
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error(), path_text(file) + ": not written: it would hold more than " +
                                   std::to_string(max_options_file_bytes) + " bytes");
    EXPECT_EQ(std::filesystem::file_size(file), max_options_file_bytes);
  }
}

}  // namespace
}  // namespace velka
