#include "install/resource_pack.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <system_error>

#include "embedded/embedded_files.h"
#include "harness/system_values.h"
#include "harness/temp_dir.h"
#include "options_test_files.h"
#include "util/path_text.h"

namespace velka {
namespace {

using test::read_file;
using test::write_file;
using Packs = std::vector<std::string>;

std::string embedded_pack() {
  const auto bytes = embedded::zazavidez_zip();
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

Config config_with(bool low_on_fire, std::string game_font) {
  Config config = default_config();
  config.low_on_fire = low_on_fire;
  config.game_font = std::move(game_font);
  return config;
}

// The packs a line's visit gave, or none when it said the value is no list of strings.
std::optional<Packs> visited_packs(std::string_view line) {
  Packs packs;
  const bool list =
      for_each_resource_pack(line, [&](std::string_view pack) { packs.emplace_back(pack); });
  return list ? std::optional<Packs>(packs) : std::nullopt;
}

TEST(ForEachResourcePack, VisitsAJsonListOfStringsOrSaysItIsNone) {
  const std::vector<std::pair<std::string, std::optional<Packs>>> cases = {
      {"resourcePacks:[]", Packs{}},
      {R"(resourcePacks:["file/a.zip","vanilla"])", Packs{"file/a.zip", "vanilla"}},
      {R"(resourcePacks:resourcePacks: [ "x" ] )", Packs{"x"}},
      {R"(resourcePacks:["caf\u00e9"])", Packs{"caf\xC3\xA9"}},
      {R"(resourcePacks:["a",1])", std::nullopt},
      {R"(resourcePacks:[["a"]])", std::nullopt},
      {R"(resourcePacks:{"a":"b"})", std::nullopt},
      {R"(resourcePacks:"a")", std::nullopt},
      {R"(resourcePacks:["a"] x)", std::nullopt},
      {R"(resourcePacks:["a")", std::nullopt},
      {"resourcePacks:", std::nullopt},
  };
  for (const auto& [line, expected] : cases) EXPECT_EQ(visited_packs(line), expected) << line;
}

struct LineCase {
  Packs packs;
  std::string font;
  bool low_on_fire;
  std::string expected;
};

TEST(ResourcePacksLine, KeepsOtherPacksInOrderAndAppendsTheLaunchersOwn) {
  const std::vector<LineCase> cases = {
      {{}, "", false, R"(resourcePacks:["vanilla"])"},
      {{"file/a.zip", "vanilla"},
       "",
       true,
       R"(resourcePacks:["file/a.zip","vanilla","file/ZazAvIdez.zip"])"},
      {{"file/ZazAvIdez.zip", "vanilla", "vkclient:old", "file/b.zip"},
       "vkclient:tiny5",
       true,
       R"(resourcePacks:["vanilla","file/b.zip","vkclient:tiny5","file/ZazAvIdez.zip"])"},
      {{"file/a.zip", "file/ZazAvIdez.zip"},
       "",
       false,
       R"(resourcePacks:["vanilla","file/a.zip"])"},
      {{"vanilla", "file/zazavidez.zip"},
       "",
       false,
       R"(resourcePacks:["vanilla","file/zazavidez.zip"])"},
      {{"file/a \"b\".zip"}, "", false, R"(resourcePacks:["vanilla","file/a \"b\".zip"])"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(resource_packs_line(c.packs, c.font, c.low_on_fire), c.expected) << c.expected;
  }
}

TEST(ApplyResourcePacks, AppendsALineAndEndsEveryLineInCrlfKeepingBlankOnes) {
  test::TempDir dir;
  const auto file = dir.path() / "options.txt";
  write_file(file, "lang:en_us\n\nmaxFps:60");
  ASSERT_TRUE(apply_resource_packs(file, true, "").ok());
  EXPECT_EQ(
      read_file(file),
      "lang:en_us\r\n\r\nmaxFps:60\r\nresourcePacks:[\"vanilla\",\"file/ZazAvIdez.zip\"]\r\n");
}

TEST(ApplyResourcePacks, RebuildsEveryPacksLineAndChangesNothingWhenRunAgain) {
  test::TempDir dir;
  const auto file = dir.path() / "options.txt";
  write_file(file,
             "resourcePacks:[\"file/a.zip\",\"vanilla\"]\r\n\r\nlang:en_us\r\n"
             "resourcePacks:broken\r\n");
  const std::string expected =
      "resourcePacks:[\"file/a.zip\",\"vanilla\",\"vkclient:tiny5\"]\r\n\r\nlang:en_us\r\n"
      "resourcePacks:[\"vanilla\",\"vkclient:tiny5\"]\r\n";
  ASSERT_TRUE(apply_resource_packs(file, false, "vkclient:tiny5").ok());
  EXPECT_EQ(read_file(file), expected);
  ASSERT_TRUE(apply_resource_packs(file, false, "vkclient:tiny5").ok());
  EXPECT_EQ(read_file(file), expected);
}

TEST(ApplyResourcePacks, MissingFileGetsTheOneLine) {
  test::TempDir dir;
  ASSERT_TRUE(apply_resource_packs(dir.path() / "options.txt", false, "").ok());
  EXPECT_EQ(read_file(dir.path() / "options.txt"), "resourcePacks:[\"vanilla\"]\r\n");
}

TEST(ApplyResourcePacks, UnwritableFileGivesTheErrorText) {
  test::TempDir dir;
  const auto status = apply_resource_packs(dir.path() / "missing" / "options.txt", true, "");
  ASSERT_FALSE(status.ok());
  EXPECT_NE(status.error().find(test::writing_error_text(test::Obstacle::missing)),
            std::string::npos)
      << status.error();
}

TEST(EmbeddedResourcePack, IsAZipHoldingPackMetadata) {
  const std::string pack = embedded_pack();
  EXPECT_TRUE(pack.starts_with("PK\x03\x04"));
  EXPECT_NE(pack.find("pack.mcmeta"), std::string::npos);
  EXPECT_NE(pack.find("pack.png"), std::string::npos);
}

TEST(WriteResourcePack, WritesAMissingPackAndThePackList) {
  test::TempDir dir;
  const DataLayout layout(dir.path());
  ASSERT_TRUE(write_resource_pack(config_with(false, "vkclient:tiny5"), layout).ok());
  EXPECT_EQ(read_file(layout.resourcepacks_dir() / "ZazAvIdez.zip"), embedded_pack());
  EXPECT_EQ(read_file(layout.options_txt_path()),
            "resourcePacks:[\"vanilla\",\"vkclient:tiny5\"]\r\n");
}

TEST(WriteResourcePack, RewritesThePackOnlyWhenItsLengthDiffers) {
  const std::string pack = embedded_pack();
  std::string same_length = pack;
  same_length.front() = 'X';
  const std::vector<std::pair<std::string, std::string>> cases = {
      {same_length, same_length},
      {pack.substr(1), pack},
      {pack + "extra", pack},
  };
  for (const auto& [before, after] : cases) {
    test::TempDir dir;
    const DataLayout layout(dir.path());
    write_file(low_on_fire_path(layout), before);
    ASSERT_TRUE(write_resource_pack(config_with(true, ""), layout).ok());
    EXPECT_EQ(read_file(low_on_fire_path(layout)), after) << before.size();
  }
}

// Each failure names the file, then gives the operating system's text as it stands (or why
// the file was not read).
TEST(WriteResourcePack, FailuresNameTheFile) {
  struct Case {
    std::string name;
    std::function<void(const DataLayout&)> obstacle;
    std::function<std::string(const DataLayout&)> expected;
  };
  const std::vector<Case> cases = {
      {"a file in the packs folder's place",
       [](const DataLayout& layout) { write_file(layout.resourcepacks_dir(), "not a folder"); },
       [](const DataLayout& layout) {
         return path_text(layout.resourcepacks_dir()) + ": " +
                std::make_error_code(std::errc::not_a_directory).message();
       }},
      {"a folder in the pack's place",
       [](const DataLayout& layout) {
         std::filesystem::create_directories(low_on_fire_path(layout) / "inner");
       },
       [](const DataLayout& layout) {
         return path_text(low_on_fire_path(layout)) + ": " +
                test::writing_error_text(test::Obstacle::folder_in_the_way);
       }},
      {"a folder in options.txt's place",
       [](const DataLayout& layout) {
         std::filesystem::create_directories(layout.options_txt_path() / "inner");
       },
       [](const DataLayout& layout) {
         return path_text(layout.options_txt_path()) + ": a folder";
       }},
  };
  for (const Case& c : cases) {
    test::TempDir dir;
    const DataLayout layout(dir.path());
    c.obstacle(layout);
    const Status status = write_resource_pack(config_with(true, ""), layout);
    ASSERT_FALSE(status.ok()) << c.name;
    EXPECT_EQ(status.error(), c.expected(layout)) << c.name;
  }
}

TEST(WriteResourcePack, PackThatCannotBeWrittenLeavesOptionsAlone) {
  test::TempDir dir;
  const DataLayout layout(dir.path());
  std::filesystem::create_directories(low_on_fire_path(layout) / "inner");
  EXPECT_FALSE(write_resource_pack(config_with(true, ""), layout).ok());
  EXPECT_FALSE(std::filesystem::exists(layout.options_txt_path()));
}

}  // namespace
}  // namespace velka
