#pragma once

#include <imgui.h>

#include <cstdint>

#include "app/features/install_feature.h"
#include "app/features/launch_feature.h"
#include "app/features/screens_state.h"
#include "app/features/shared_state.h"
#include "app/home/background_picture.h"
#include "app/home/home_screen_state.h"
#include "ui/runner.h"

namespace velka {

// The central area a screen fills, `t` seconds into the window's animations and `dt`
// seconds after the previous frame. The screen draws into the current window.
struct ScreenArea {
  ImVec2 min;
  ImVec2 max;
  float t = 0.0f;
  float dt = 0.0f;
};

// What the home screen draws from, and the features it acts on through their functions.
struct HomeScreenParts {
  const BackgroundPicture& background;
  const SharedState& shared;      // the language and the status line
  const InstallFeature& install;  // the state and job the button and caption show
  LaunchFeature& launch;          // LAUNCH, and the game the button and caption show
  ScreensState& screens;          // the gear opens SETTINGS
  HomeAnimation& animation;       // the screen's own hover values
  SteadyTime now;
};

// The home screen: backdrop, the launch button with its caption and install bar, the gear
// and the status line; LAUNCH by click, Enter or Space.
void draw_home_screen(const HomeScreenParts& home, ui::UiContext& ctx, const ScreenArea& area);

// What the LOADING screen draws from; ESC gives the start up through `launch`.
struct LoadingScreenParts {
  const BackgroundPicture& background;
  UiLanguage language;
  LaunchFeature& launch;  // the pre-start the bar follows
  std::uint64_t startup_estimate_ms;
  SteadyTime now;
};

// The LOADING screen while the game is on its way: spinner, bar and "ESC to cancel".
void draw_loading_screen(const LoadingScreenParts& loading, ui::UiContext& ctx,
                         const ScreenArea& area);

// One quad over the rectangle, the top colour on its top corners and the bottom colour on
// its bottom ones: a vertical gradient.
void draw_color_mesh(ImDrawList& list, ImVec2 top_left, ImVec2 bottom_right, ImU32 top,
                     ImU32 bottom);

// `count` small white squares drifting down the rectangle, each a pure function of its
// index and the time `t` in seconds: nothing is kept between frames.
void ember_particles(ImDrawList& list, ImVec2 top_left, ImVec2 bottom_right, float t, int count);

}  // namespace velka
