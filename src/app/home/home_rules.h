#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "app/features/install_feature.h"
#include "settings/message_catalog.h"
#include "settings/ui_language.h"

// The decisions of the home and LOADING screens, apart from their drawing.
namespace velka {

enum class Screen : std::uint8_t { home, settings, loading };

// LOADING while a "show" waits for the game, else SETTINGS while it is open, else home.
Screen choose_screen(bool loading, bool settings_open);

struct LaunchButtonFace {
  MessageId label;
  bool enabled;
};

// RUNNING (disabled) for a handed-over game; else LAUNCH, greyed while the check runs or a
// job runs on a ready game.
LaunchButtonFace launch_button_face(InstallState state, bool install_busy, bool game_handed_off);

// What the caption under the launch button depends on.
struct CaptionFacts {
  InstallState state = InstallState::checking;
  bool install_busy = false;
  std::string stage = {};  // the install job's English stage name
  std::size_t done = 0;
  std::size_t total = 0;
  bool game_handed_off = false;
  bool prestarted = false;
  bool prestart_ready = false;
};

// The caption, or none for a ready game without a pre-started one.
std::optional<std::string> launch_caption(UiLanguage language, const CaptionFacts& facts);

// The button's size in a central area: 0.3 of its width within 360..560, 0.13 of its height
// within 96..140.
struct ButtonSize {
  float width;
  float height;
};
ButtonSize launch_button_size(float area_width, float area_height);

// One frame of a hover animation: `value` moves by `step` towards `target` and stops there.
float step_towards(float value, float target, float step);
float smoothstep(float v);

// The LOADING estimate from 0 to 1: 1 for a ready pre-start, a curve that rises fast and
// stops at 0.96 for one still starting, 0 without one.
struct LoadingFacts {
  bool prestarted = false;
  bool ready = false;
  std::chrono::milliseconds since_spawn{0};
  std::uint64_t estimate_ms = 30'000;
};
float loading_fraction(const LoadingFacts& facts);

// A fraction as a whole percentage, "42%".
std::string percent_text(float fraction);

// The install overlay's bar fill (0 while the batch is empty) and its line of counts.
float install_bar_fill(std::size_t done, std::size_t total);
std::string install_progress_line(UiLanguage language, std::size_t done, std::size_t total,
                                  std::uint64_t bytes_written);

}  // namespace velka
