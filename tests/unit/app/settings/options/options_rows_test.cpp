/*
 * Tests the row tables of the options panel: sliders turn stored text into a shown integer and a
 * label and write back the game's own form, switches read stored text by a per-row rule, and
 * particles and clouds map text to segment indexes. Launcher rows are covered too: window size
 * clamping, UI scale percent, preload and collector choices, and the switch tables with their
 * effects and Config fields.
 */
#include "app/settings/options/options_rows.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace velka {
namespace {

const OptionSlider& slider(std::string_view key) {
  const auto rows = option_sliders();
  const auto found = std::ranges::find(rows, key, &OptionSlider::key);
  EXPECT_NE(found, rows.end()) << key;
  return *found;
}

const OptionSwitch& switch_row(std::string_view key) {
  const auto rows = option_switches();
  const auto found = std::ranges::find(rows, key, &OptionSwitch::key);
  EXPECT_NE(found, rows.end()) << key;
  return *found;
}

struct ShownCase {
  std::string_view key;
  std::optional<std::string_view> stored;
  int shown;
  std::string label;
};

TEST(OptionSliders, ShownValueAndLabel) {
  // The cases show the parse rules: unreadable text, a doubled sign, nan and exponent forms fall
  // back to the row default, fractions round to nearest (12.5 gives 13, 95.4 gives 95), values
  // clamp to the range (maxFps 300 gives 260, 9 gives 10), and some range ends show a word label,
  // such as guiScale 0 as auto and maxFps 260 as unlimited.
  const std::vector<ShownCase> cases = {
      {"renderDistance", std::nullopt, 8, "8"},
      {"renderDistance", "40", 40, "40"},
      {"renderDistance", "abc", 8, "8"},
      {"renderDistance", "12.5", 13, "13"},
      {"renderDistance", "+7", 7, "7"},
      {"renderDistance", "+-7", 8, "8"},
      {"renderDistance", "nan", 8, "8"},
      {"simulationDistance", std::nullopt, 5, "5"},
      {"maxFps", "144", 144, "144"},
      {"maxFps", "300", 260, "unlimited"},
      {"maxFps", "260", 260, "unlimited"},
      {"maxFps", "9", 10, "10"},
      {"maxFps", std::nullopt, 120, "120"},
      {"guiScale", "0", 0, "auto"},
      {"guiScale", "-3", 0, "auto"},
      {"guiScale", "x", 0, "auto"},
      {"guiScale", "3", 3, "3"},
      {"fov", "0.0", 70, "70"},
      {"fov", "-1.0", 30, "30"},
      {"fov", "1.0", 110, "110"},
      {"fov", "0.5", 90, "90"},
      {"fov", "95", 95, "95"},
      {"fov", "95.4", 95, "95"},
      {"fov", "-", 70, "70"},
      {"fov", "+", 70, "70"},
      {"fov", "1e2", 70, "70"},
      {"fov", std::nullopt, 70, "70"},
      {"gamma", "0.37", 37, "37"},
      {"gamma", std::nullopt, 50, "50"},
      {"entityDistanceScaling", "2.5", 250, "250"},
      {"mouseSensitivity", "0.5", 100, "100"},
      {"mouseSensitivity", "0.005", 1, "1"},
      {"chatOpacity", std::nullopt, 100, "100"},
      {"biomeBlendRadius", std::nullopt, 2, "2"},
      {"mipmapLevels", std::nullopt, 4, "4"},
  };
  for (const ShownCase& c : cases) {
    const OptionSlider& row = slider(c.key);
    // Scaled rows show stored fractions as integers: gamma and entityDistanceScaling times 100
    // (0.37 gives 37, 2.5 gives 250), mouseSensitivity times 200 (0.5 gives 100), and fov as 70
    // plus 40 times the stored number (0.5 gives 90, -1.0 gives 30), while a stored 95 reads as
    // 95.
    const int shown = slider_shown_value(row, c.stored);
    EXPECT_EQ(shown, c.shown) << c.key << ':' << c.stored.value_or("<missing>");
    EXPECT_EQ(slider_label_value(row, shown, UiLanguage::en_us), c.label) << c.key;
  }
}

TEST(OptionSliders, WrittenForms) {
  // Writing reverses the scaling with a fixed count of decimals per row, two for gamma,
  // chatOpacity and entityDistanceScaling and three for mouseSensitivity, while fov uses as many
  // as it needs, at least one: 70 gives 0.0, 90 gives 0.5, 71 gives 0.025.
  const std::vector<std::tuple<std::string_view, int, std::string>> cases = {
      {"maxFps", 250, "250"},
      {"renderDistance", 12, "12"},
      {"gamma", 37, "0.37"},
      {"gamma", 100, "1.00"},
      {"gamma", 0, "0.00"},
      {"entityDistanceScaling", 250, "2.50"},
      {"chatOpacity", 50, "0.50"},
      {"mouseSensitivity", 100, "0.500"},
      {"mouseSensitivity", 1, "0.005"},
      {"fov", 90, "0.5"},
      {"fov", 70, "0.0"},
      {"fov", 110, "1.0"},
      {"fov", 30, "-1.0"},
      {"fov", 71, "0.025"},
  };
  for (const auto& [key, value, written] : cases) {
    EXPECT_EQ(slider_written_value(slider(key), value), written) << key << ' ' << value;
  }
}

TEST(OptionSliders, FieldOfViewRoundTripsInTheGamesForm) {
  const OptionSlider& fov = slider("fov");
  // Every degree in the fov range must survive a write and a read, which guards the 1/40 steps
  // against rounding drift.
  for (int degrees = fov.min; degrees <= fov.max; ++degrees) {
    const std::string written = slider_written_value(fov, degrees);
    EXPECT_EQ(slider_shown_value(fov, written), degrees) << written;
  }
}

TEST(OptionSliders, RangesAndStepsOfTheRows) {
  for (const OptionSlider& row : option_sliders()) {
    EXPECT_LT(row.min, row.max) << row.key;
    // Each range must be a whole number of steps so the slider lands on max exactly, and each
    // label template must hold a {} placeholder for the value.
    EXPECT_EQ((row.max - row.min) % row.step, 0) << row.key;
    EXPECT_NE(tr(UiLanguage::en_us, row.label).find("{}"), std::string_view::npos) << row.key;
  }
  EXPECT_EQ(option_sliders().size(), 15u);
  EXPECT_EQ(slider("maxFps").step, 10);
  EXPECT_EQ(slider("entityDistanceScaling").step, 25);
}

TEST(OptionSwitches, EachRuleReadsItsStoredText) {
  // Two rules appear: rows such as enableVsync, autoJump and hideLightningFlash are on only for
  // exactly "true", and rows such as entityShadows, vignette and rawMouseInput are off only for
  // exactly "false", so a missing value, other words and other letter case all fall to the row's
  // default side.
  const std::vector<std::tuple<std::string_view, std::optional<std::string_view>, bool>> cases = {
      {"enableVsync", "true", true},        {"enableVsync", "yes", false},
      {"enableVsync", std::nullopt, false}, {"entityShadows", std::nullopt, true},
      {"entityShadows", "no", true},        {"entityShadows", "false", false},
      {"vignette", "FALSE", true},          {"bobView", std::nullopt, true},
      {"hideLightningFlash", "1", false},   {"autoJump", std::nullopt, false},
      {"autoJump", "true", true},           {"toggleSprint", "x", false},
      {"toggleCrouch", "true", true},       {"rawMouseInput", std::nullopt, true},
      {"rawMouseInput", "garbage", true},   {"rawMouseInput", "false", false},
      {"showSubtitles", "false", false},
  };
  for (const auto& [key, stored, on] : cases) {
    EXPECT_EQ(switch_shown_on(switch_row(key), stored), on)
        << key << ':' << stored.value_or("<missing>");
  }
  EXPECT_EQ(option_switches().size(), 10u);
  EXPECT_EQ(switch_written_value(true), "true");
  EXPECT_EQ(switch_written_value(false), "false");
}

TEST(SegmentedOptions, ParticlesAndClouds) {
  const std::vector<std::pair<std::optional<std::string_view>, int>> particles = {
      {std::nullopt, 0}, {"1", 1}, {"2", 2}, {"7", 2}, {"-1", 0}, {"1.6", 2}, {"x", 0}};
  for (const auto& [stored, index] : particles) {
    EXPECT_EQ(particles_index(stored), index) << stored.value_or("<missing>");
  }
  EXPECT_EQ(particles_written_value(1), "1");

  // Clouds accept the quoted forms and bare fast or fancy; quoted true and fancy give 2, and
  // anything else, even a lone quote, gives 0. All three written values are quoted.
  const std::vector<std::pair<std::optional<std::string_view>, int>> clouds = {
      {"\"fast\"", 1},  {"fast", 1},       {"\"true\"", 2}, {"fancy", 2},
      {"\"false\"", 0}, {std::nullopt, 0}, {"\"", 0},       {"other", 0}};
  for (const auto& [stored, index] : clouds) {
    EXPECT_EQ(clouds_index(stored), index) << stored.value_or("<missing>");
  }
  EXPECT_EQ(clouds_written_value(0), "\"false\"");
  EXPECT_EQ(clouds_written_value(1), "\"fast\"");
  EXPECT_EQ(clouds_written_value(2), "\"true\"");
}

TEST(LauncherSettingRows, ClampsScaleAndSegments) {
  EXPECT_EQ(clamp_to_range(500, window_width_range), 640u);
  EXPECT_EQ(clamp_to_range(9000, window_width_range), 7680u);
  EXPECT_EQ(clamp_to_range(1280, window_width_range), 1280u);
  EXPECT_EQ(clamp_to_range(100, window_height_range), 480u);
  EXPECT_EQ(clamp_to_range(5000, window_height_range), 4320u);

  Config config = default_config();
  // clamp_window_size reports whether it changed anything: the defaults pass untouched, and a
  // width of 500 is raised while the height keeps its default of 720.
  EXPECT_FALSE(clamp_window_size(config));
  config.width = 500;
  EXPECT_TRUE(clamp_window_size(config));
  EXPECT_EQ(config.width, 640u);
  EXPECT_EQ(config.height, 720u);
  config.height = 9999;
  EXPECT_TRUE(clamp_window_size(config));
  EXPECT_EQ(config.height, 4320u);

  // As floats, 0.7f and 1.15f both sit just below their decimal values, so expecting 70 and 115
  // shows the percent is rounded rather than truncated.
  EXPECT_EQ(ui_scale_percent(0.7f), 70);
  EXPECT_EQ(ui_scale_percent(1.15f), 115);
  EXPECT_EQ(ui_scale_percent(1.0f), 100);
  EXPECT_FLOAT_EQ(ui_scale_from_percent(115), 1.15f);

  const std::vector<std::pair<std::string_view, int>> preload = {
      {"auto", 0}, {"on", 1}, {"off", 2}, {"ON", 0}, {"", 0}};
  for (const auto& [text, index] : preload) EXPECT_EQ(preload_index(text), index) << text;
  EXPECT_EQ(preload_value(1), "on");
  EXPECT_EQ(preload_value(2), "off");
  const std::vector<std::pair<std::string_view, int>> gc = {
      {"g1", 0}, {"zgc", 1}, {"parallel", 2}, {"shenandoah", 0}};
  for (const auto& [text, index] : gc) EXPECT_EQ(gc_index(text), index) << text;
  EXPECT_EQ(gc_value(0), "g1");
  EXPECT_EQ(gc_value(1), "zgc");
  EXPECT_EQ(gc_value(2), "parallel");
}

TEST(LauncherSettingRows, SwitchTablesNameTheirTextsAndFields) {
  std::vector<std::string_view> mods;
  for (const SettingSwitch& row : mod_switches()) {
    EXPECT_EQ(row.effect, SwitchEffect::mods);
    mods.push_back(tr(UiLanguage::en_us, row.label));
  }
  EXPECT_EQ(mods, (std::vector<std::string_view>{"Simple Voice Chat", "In-game account switcher",
                                                 "Nvidium (NVIDIA cards only)", "More Culling",
                                                 "Dynamic FPS (less load when not focused)"}));

  Config config = default_config();
  // Each row is flipped once through its member pointer, so a field named by no row, or by two
  // rows, would end equal to its default and fail the checks below.
  for (const SettingSwitch& row : launcher_section_switches()) {
    EXPECT_EQ(row.effect, SwitchEffect::save_only);
    config.*row.field = !(config.*row.field);
  }
  const Config defaults = default_config();
  EXPECT_NE(config.keep_open, defaults.keep_open);
  EXPECT_NE(config.close_on_game_exit, defaults.close_on_game_exit);
  EXPECT_NE(config.open_logs_on_crash, defaults.open_logs_on_crash);
  EXPECT_NE(config.priority_drop, defaults.priority_drop);
  EXPECT_NE(config.loading_anim, defaults.loading_anim);
}

}  // namespace
}  // namespace velka
