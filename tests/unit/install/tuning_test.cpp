#include "install/tuning.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness/temp_dir.h"
#include "install/options_file.h"
#include "options_test_files.h"
#include "unit/install/tuned_options_text.h"

namespace velka {
namespace {

namespace fs = std::filesystem;
using test::read_file;
using test::write_file;

const std::vector<std::string> all_markers = {".fps-tuned",   ".fps-tuned-2", ".fps-tuned-3",
                                              ".fps-tuned-4", ".fps-tuned-5", ".fps-tuned-6"};

const std::string& fresh_options = test::tuned_fresh_options;

const std::string fresh_sodium_extra =
    "{\n"
    "  \"animation_settings\": {\n"
    "    \"portal\": false\n"
    "  },\n"
    "  \"detail_settings\": {\n"
    "    \"rain_snow\": false\n"
    "  },\n"
    "  \"particle_settings\": {\n"
    "    \"rain_splash\": false\n"
    "  },\n"
    "  \"render_settings\": {\n"
    "    \"enchanting_table_book\": false,\n"
    "    \"limit_beacon_beam_height\": true\n"
    "  }\n"
    "}";

void mark(const DataLayout& layout, const std::vector<std::string>& markers) {
  for (const auto& marker : markers) write_file(layout.root() / marker, "1");
}

TEST(TunePerformance, ANewFolderGetsEveryGroupAndAllSixMarkers) {
  test::TempDir dir;
  const DataLayout layout(dir.path() / "game");
  fs::create_directories(layout.root());
  tune_performance(layout);

  EXPECT_EQ(read_file(layout.options_txt_path()), fresh_options);
  EXPECT_EQ(read_file(sodium_extra_options_path(layout)), fresh_sodium_extra);
  for (const auto& marker : all_markers) {
    EXPECT_EQ(read_file(layout.root() / marker), "1") << marker;
  }
}

TEST(TunePerformance, ImportedOptionsAreTunedAndTheirOtherLinesKept) {
  test::TempDir dir;
  const DataLayout layout(dir.path());
  write_file(layout.options_txt_path(),
             "version:4000\r\n\r\nrenderDistance:16\r\nmaxFps:260\r\n"
             "key_key.saveToolbarActivator:key.keyboard.x\r\n"
             "resourcePacks:[\"vanilla\"]\r\n  \r\n");
  tune_performance(layout);

  const std::string text = read_file(layout.options_txt_path());
  EXPECT_TRUE(
      text.starts_with("version:4000\nrenderDistance:6\nmaxFps:144\n"
                       "key_key.saveToolbarActivator:key.keyboard.x\n"
                       "resourcePacks:[\"vanilla\"]\nexclusiveFullscreen:false\n"))
      << text;
  EXPECT_EQ(text.find('\r'), std::string::npos);
  EXPECT_EQ(text.find("\n\n"), std::string::npos);
}

TEST(TunePerformance, EachGroupRunsOnceSoThePlayersChangesStay) {
  test::TempDir dir;
  const DataLayout layout(dir.path());
  tune_performance(layout);
  ASSERT_TRUE(set_game_options(layout.options_txt_path(),
                               {{"renderDistance", "12"},
                                {"maxFps", "60"},
                                {"exclusiveFullscreen", "true"},
                                {"ao", "true"},
                                {"key_key.saveToolbarActivator", "key.keyboard.c"}}));
  write_file(sodium_extra_options_path(layout), R"({"detail_settings":{"rain_snow":true}})");
  const std::string options = read_file(layout.options_txt_path());

  tune_performance(layout);
  tune_performance(layout);
  EXPECT_EQ(read_file(layout.options_txt_path()), options);
  EXPECT_EQ(read_file(sodium_extra_options_path(layout)),
            R"({"detail_settings":{"rain_snow":true}})");
}

TEST(TunePerformance, AMissingMarkerRunsItsGroupAgain) {
  struct Case {
    std::vector<std::string> removed;
    std::string key;
    std::string player_value;
    std::string value_after;
  };
  const std::vector<Case> cases = {
      {{".fps-tuned-3"}, "exclusiveFullscreen", "true", "false"},
      {{".fps-tuned-4"}, "renderDistance", "12", "6"},
      {{".fps-tuned-4"}, "simulationDistance", "12", "5"},
      {{".fps-tuned-5"}, "key_key.saveToolbarActivator", "key.keyboard.c", "key.keyboard.unknown"},
      {{".fps-tuned-2"}, "maxFps", "60", "144"},
      // The first generation's pairs come back only with its own marker gone too.
      {{".fps-tuned-2"}, "ao", "true", "true"},
      {{".fps-tuned-2", ".fps-tuned"}, "ao", "true", "false"},
      {{".fps-tuned-3"}, "renderDistance", "12", "12"},
  };
  for (const Case& c : cases) {
    test::TempDir dir;
    const DataLayout layout(dir.path());
    tune_performance(layout);
    ASSERT_TRUE(set_game_options(layout.options_txt_path(), {{c.key, c.player_value}}));
    for (const auto& marker : c.removed) fs::remove(layout.root() / marker);

    tune_performance(layout);
    EXPECT_EQ(get_game_option(layout.options_txt_path(), c.key), c.value_after)
        << c.removed.front() << " " << c.key;
    for (const auto& marker : all_markers) EXPECT_TRUE(fs::exists(layout.root() / marker));
  }
}

TEST(TunePerformance, AnyEntryNamedLikeAMarkerCountsAsPresent) {
  test::TempDir dir;
  const DataLayout layout(dir.path());
  mark(layout, {".fps-tuned", ".fps-tuned-2", ".fps-tuned-4", ".fps-tuned-5", ".fps-tuned-6"});
  fs::create_directory(layout.root() / ".fps-tuned-3");
  write_file(layout.options_txt_path(), "exclusiveFullscreen:true\n");
  tune_performance(layout);
  EXPECT_EQ(read_file(layout.options_txt_path()), "exclusiveFullscreen:true\n");
}

TEST(TunePerformance, TheSaveToolbarKeyIsUnboundOnlyFromItsDefault) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", "key.keyboard.unknown"},
      {"key_key.saveToolbarActivator:key.keyboard.c\n", "key.keyboard.unknown"},
      {"key_key.saveToolbarActivator: key.keyboard.c \n", "key.keyboard.unknown"},
      {"key_key.saveToolbarActivator:key.keyboard.x\n", "key.keyboard.x"},
      {"key_key.saveToolbarActivator:key.keyboard.C\n", "key.keyboard.C"},
      {"key_key.saveToolbarActivator:key.mouse.left\n", "key.mouse.left"},
  };
  for (const auto& [options, expected] : cases) {
    test::TempDir dir;
    const DataLayout layout(dir.path());
    if (!options.empty()) write_file(layout.options_txt_path(), options);
    tune_performance(layout);
    EXPECT_EQ(get_game_option(layout.options_txt_path(), "key_key.saveToolbarActivator"), expected)
        << options;
  }
}

TEST(TunePerformance, SodiumExtraSettingsKeepOtherKeysAndComeOutSorted) {
  test::TempDir dir;
  const DataLayout layout(dir.path());
  write_file(sodium_extra_options_path(layout),
             R"({"render_settings":{"fog":true,"beacon_beam":true},)"
             R"("extra_settings":{"steady_debug_hud":true,"cloud_height":192},)"
             R"("detail_settings":{"sky":true,"sun_moon":false,"stars":false},)"
             R"("particle_settings":null,"animation_settings":{}})");
  tune_performance(layout);
  EXPECT_EQ(read_file(sodium_extra_options_path(layout)),
            "{\n"
            "  \"animation_settings\": {\n"
            "    \"portal\": false\n"
            "  },\n"
            "  \"detail_settings\": {\n"
            "    \"rain_snow\": false,\n"
            "    \"sky\": true,\n"
            "    \"stars\": true,\n"
            "    \"sun_moon\": false\n"
            "  },\n"
            "  \"extra_settings\": {\n"
            "    \"cloud_height\": 192,\n"
            "    \"steady_debug_hud\": true\n"
            "  },\n"
            "  \"particle_settings\": {\n"
            "    \"rain_splash\": false\n"
            "  },\n"
            "  \"render_settings\": {\n"
            "    \"beacon_beam\": true,\n"
            "    \"enchanting_table_book\": false,\n"
            "    \"fog\": true,\n"
            "    \"limit_beacon_beam_height\": true\n"
            "  }\n"
            "}");
}

TEST(TunePerformance, StarsAreSetOnlyInAnExistingSettingsObject) {
  struct Case {
    std::string name;
    std::optional<std::string> before;  // none: no file
    std::optional<std::string> after;
  };
  const std::string over_a_mebibyte = R"({"b":")" + std::string(1 << 20, 'x') + R"("})";
  const std::vector<Case> cases = {
      {"missing file stays missing", std::nullopt, std::nullopt},
      {"not JSON is left alone", "{broken", "{broken"},
      {"not an object is left alone", "[1,2]", "[1,2]"},
      {"empty object", "{}", "{\n  \"detail_settings\": {\n    \"stars\": true\n  }\n}"},
      {"null group", R"({"detail_settings":null})",
       "{\n  \"detail_settings\": {\n    \"stars\": true\n  }\n}"},
      {"group of another type stays", R"({"detail_settings":5,"b":[]})",
       "{\n  \"b\": [],\n  \"detail_settings\": 5\n}"},
      // Read whole as a tree, a file past a mebibyte would cost tens of mebibytes.
      {"a file past its limit is left alone", over_a_mebibyte, over_a_mebibyte},
  };
  for (const Case& c : cases) {
    test::TempDir dir;
    const DataLayout layout(dir.path());
    mark(layout, {".fps-tuned", ".fps-tuned-2", ".fps-tuned-3", ".fps-tuned-4", ".fps-tuned-5"});
    if (c.before) write_file(sodium_extra_options_path(layout), *c.before);
    tune_performance(layout);
    const fs::path file = sodium_extra_options_path(layout);
    EXPECT_EQ(fs::exists(file), c.after.has_value()) << c.name;
    if (c.after) {
      EXPECT_EQ(read_file(file), *c.after) << c.name;
    }
    EXPECT_FALSE(fs::exists(layout.root() / "config") && !c.before) << c.name;
    EXPECT_TRUE(fs::exists(layout.root() / ".fps-tuned-6")) << c.name;
  }
}

TEST(TunePerformance, WeatherSettingsStartOverFromABrokenFileAndSkipAForeignGroup) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"{broken", fresh_sodium_extra},
      {"[1,2]", fresh_sodium_extra},
      {R"({"detail_settings":"off","z":1})",
       "{\n"
       "  \"animation_settings\": {\n"
       "    \"portal\": false\n"
       "  },\n"
       "  \"detail_settings\": \"off\",\n"
       "  \"particle_settings\": {\n"
       "    \"rain_splash\": false\n"
       "  },\n"
       "  \"render_settings\": {\n"
       "    \"enchanting_table_book\": false,\n"
       "    \"limit_beacon_beam_height\": true\n"
       "  },\n"
       "  \"z\": 1\n"
       "}"},
  };
  for (const auto& [before, after] : cases) {
    test::TempDir dir;
    const DataLayout layout(dir.path());
    mark(layout, {".fps-tuned-6"});
    write_file(sodium_extra_options_path(layout), before);
    tune_performance(layout);
    EXPECT_EQ(read_file(sodium_extra_options_path(layout)), after) << before;
  }
}

TEST(TunePerformance, UnwritableFilesAreIgnoredAndTheGroupsRunAgainLater) {
  test::TempDir dir;
  const DataLayout layout(dir.path());
  // A folder where options.txt and the settings file belong makes both writes fail.
  fs::create_directories(layout.options_txt_path() / "inside");
  write_file(layout.root() / "config", "a file where the folder belongs");
  tune_performance(layout);
  for (const auto& marker : all_markers) EXPECT_TRUE(fs::exists(layout.root() / marker));

  fs::remove_all(layout.options_txt_path());
  fs::remove(layout.root() / ".fps-tuned-4");
  tune_performance(layout);
  EXPECT_EQ(read_file(layout.options_txt_path()),
            "cutoutLeaves:false\nrenderDistance:6\nsimulationDistance:5\n");
}

}  // namespace
}  // namespace velka
