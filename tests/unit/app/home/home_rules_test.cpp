#include "app/home/home_rules.h"

#include <gtest/gtest.h>

#include "settings/byte_size.h"

namespace velka {
namespace {

using std::chrono::milliseconds;

TEST(HomeRules, LoadingWinsOverSettingsWhichWinsOverHome) {
  EXPECT_EQ(choose_screen(true, true), Screen::loading);
  EXPECT_EQ(choose_screen(true, false), Screen::loading);
  EXPECT_EQ(choose_screen(false, true), Screen::settings);
  EXPECT_EQ(choose_screen(false, false), Screen::home);
}

TEST(HomeRules, LaunchButtonLabelAndEnabledState) {
  struct Case {
    InstallState state;
    bool busy;
    bool handed_off;
    MessageId label;
    bool enabled;
  };
  const Case cases[] = {
      {InstallState::ready, false, true, MessageId::running, false},
      {InstallState::checking, false, false, MessageId::launch, false},
      {InstallState::ready, false, false, MessageId::launch, true},
      {InstallState::ready, true, false, MessageId::launch, false},
      // A press while the first install runs only queues Play after it.
      {InstallState::needs_install, true, false, MessageId::launch, true},
      {InstallState::needs_install, false, false, MessageId::launch, true},
  };
  for (const Case& c : cases) {
    const LaunchButtonFace face = launch_button_face(c.state, c.busy, c.handed_off);
    EXPECT_EQ(face.label, c.label) << static_cast<int>(c.state) << c.busy << c.handed_off;
    EXPECT_EQ(face.enabled, c.enabled) << static_cast<int>(c.state) << c.busy << c.handed_off;
  }
}

TEST(HomeRules, CaptionByJobGameAndInstallState) {
  const auto caption = [](CaptionFacts facts) {
    return launch_caption(UiLanguage::en_us, facts);
  };
  EXPECT_EQ(caption({.state = InstallState::needs_install,
                     .install_busy = true,
                     .stage = "downloading libraries",
                     .done = 7,
                     .total = 9}),
            "downloading libraries  77%");
  // Between batches the total is 0 and counts as 1.
  EXPECT_EQ(caption({.install_busy = true, .stage = "mods", .done = 0, .total = 0}), "mods  0%");
  EXPECT_EQ(caption({.state = InstallState::ready, .game_handed_off = true}), "RUNNING");
  EXPECT_EQ(caption({.state = InstallState::checking}), "CHECKING");
  EXPECT_EQ(caption({.state = InstallState::needs_install}), "INSTALL");
  EXPECT_EQ(caption({.state = InstallState::ready, .prestarted = true, .prestart_ready = true}),
            "ready");
  EXPECT_EQ(caption({.state = InstallState::ready, .prestarted = true}), "preparing");
  EXPECT_EQ(caption({.state = InstallState::ready}), std::nullopt);
}

TEST(HomeRules, CaptionFollowsTheLanguage) {
  EXPECT_EQ(launch_caption(UiLanguage::de_de, {.state = InstallState::needs_install}),
            std::string(tr(UiLanguage::de_de, MessageId::install)));
}

TEST(HomeRules, LaunchButtonSizeStaysWithinItsBounds) {
  const ButtonSize usual = launch_button_size(1280, 720);
  EXPECT_FLOAT_EQ(usual.width, 384);
  EXPECT_FLOAT_EQ(usual.height, 96);
  const ButtonSize huge = launch_button_size(4000, 3000);
  EXPECT_FLOAT_EQ(huge.width, 560);
  EXPECT_FLOAT_EQ(huge.height, 140);
  const ButtonSize small = launch_button_size(800, 500);
  EXPECT_FLOAT_EQ(small.width, 360);
}

TEST(HomeRules, HoverMovesByItsStepAndStopsAtTheTarget) {
  EXPECT_FLOAT_EQ(step_towards(0.0f, 1.0f, 0.25f), 0.25f);
  EXPECT_FLOAT_EQ(step_towards(0.9f, 1.0f, 0.25f), 1.0f);
  EXPECT_FLOAT_EQ(step_towards(0.5f, 0.0f, 0.25f), 0.25f);
  EXPECT_FLOAT_EQ(step_towards(0.1f, 0.0f, 0.25f), 0.0f);
  EXPECT_FLOAT_EQ(step_towards(1.0f, 1.0f, 0.25f), 1.0f);
  // A 0.1 s frame (the longest) completes the 0.09 s launch-button animation.
  EXPECT_FLOAT_EQ(step_towards(0.0f, 1.0f, 0.1f / 0.09f), 1.0f);
  EXPECT_FLOAT_EQ(smoothstep(0.0f), 0.0f);
  EXPECT_FLOAT_EQ(smoothstep(0.5f), 0.5f);
  EXPECT_FLOAT_EQ(smoothstep(1.0f), 1.0f);
}

TEST(HomeRules, LoadingEstimateRisesAndStopsBelowReady) {
  EXPECT_FLOAT_EQ(loading_fraction({.prestarted = false}), 0.0f);
  EXPECT_FLOAT_EQ(loading_fraction({.prestarted = true, .ready = true}), 1.0f);
  const float after_ten_seconds = loading_fraction(
      {.prestarted = true, .since_spawn = milliseconds(10'000), .estimate_ms = 30'000});
  EXPECT_NEAR(after_ten_seconds, 0.5195f, 1e-3);
  EXPECT_EQ(percent_text(after_ten_seconds), "52%");
  EXPECT_FLOAT_EQ(loading_fraction({.prestarted = true,
                                    .since_spawn = milliseconds(600'000),
                                    .estimate_ms = 30'000}),
                  0.96f);
  // A clock that stepped back before the spawn reads as no time passed.
  EXPECT_FLOAT_EQ(loading_fraction({.prestarted = true, .since_spawn = milliseconds(-5)}), 0.0f);
  EXPECT_EQ(percent_text(0.0f), "0%");
  EXPECT_EQ(percent_text(1.0f), "100%");
}

TEST(HomeRules, InstallOverlayBarAndProgressLine) {
  EXPECT_FLOAT_EQ(install_bar_fill(0, 0), 0.0f);
  EXPECT_FLOAT_EQ(install_bar_fill(3, 4), 0.75f);
  EXPECT_EQ(install_progress_line(UiLanguage::en_us, 0, 0, 0),
            "0 of 0 files, " + format_size(UiLanguage::en_us, 0) + " written");
  EXPECT_EQ(install_progress_line(UiLanguage::en_us, 12, 340, 5u << 20),
            "12 of 340 files, " + format_size(UiLanguage::en_us, 5u << 20) + " written");
  const std::string french = install_progress_line(UiLanguage::fr_fr, 1, 2, 5u << 20);
  EXPECT_NE(french.find("Mo"), std::string::npos) << french;
}

}  // namespace
}  // namespace velka
