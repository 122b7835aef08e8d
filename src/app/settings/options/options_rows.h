#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "settings/config.h"
#include "settings/message_catalog.h"

namespace velka {

// How a slider's number is stored in options.txt and shown on its label.
enum class SliderFormat : std::uint8_t {
  whole,              // the number itself, "12"
  percent,            // a fraction shown x 100, written with two decimals, "0.50"
  mouse_sensitivity,  // a fraction shown x 200, written with three decimals, "0.500"
  field_of_view,      // degrees shown, the game's own form (degrees - 70) / 40 written
  max_fps,            // whole, 260 and above is "unlimited"
  gui_scale,          // whole, 0 and below (or unreadable) is "auto"
};

// When a slider's value is taken: the memory slider saves at every step of a drag, the
// labelled sliders once, when the drag ends.
enum class SaveTiming : std::uint8_t { every_change, end_of_drag };

// One slider over a key of options.txt.
struct OptionSlider {
  std::string_view key;
  MessageId label;  // a template with one "{}" for the shown value
  int min;
  int max;
  int step;
  int shown_when_missing;
  SliderFormat format;
};

// The options.txt sliders of the Video, Gameplay and Sound sections, top to bottom; each
// reports once at the end of a drag (SaveTiming::end_of_drag).
std::span<const OptionSlider> option_sliders();

// The shown value for the stored text (none when the key is missing); a text that does not
// parse shows the row's default. Off-grid or out-of-range values are shown unchanged, except
// for the clamps of the max-FPS and GUI-scale rows.
int slider_shown_value(const OptionSlider& row, std::optional<std::string_view> stored);

// The text filling the row's label: the number, or "unlimited" / "auto" where the row has one.
std::string slider_label_value(const OptionSlider& row, int shown, UiLanguage language);

// The text written to options.txt for a value the player chose.
std::string slider_written_value(const OptionSlider& row, int value);

// How a switch row reads its stored text.
enum class SwitchRule : std::uint8_t {
  on_only_when_true,  // on only for exactly "true"
  on_unless_false,    // on unless exactly "false"
  default_off,        // "true" on, "false" off, anything else off
  default_on,         // "true" on, "false" off, anything else on
};

struct OptionSwitch {
  std::string_view key;
  MessageId label;
  SwitchRule rule;
};

// The options.txt switch rows, top to bottom.
std::span<const OptionSwitch> option_switches();

bool switch_shown_on(const OptionSwitch& row, std::optional<std::string_view> stored);
std::string_view switch_written_value(bool on);

// The particles row: 0 All, 1 Decreased, 2 Minimal; written as the whole number.
inline constexpr std::string_view particles_key = "particles";
int particles_index(std::optional<std::string_view> stored);
std::string particles_written_value(int index);

// The clouds row: 0 Off, 1 Fast, 2 Fancy; written as "false", "fast" or "true" in quotes.
inline constexpr std::string_view clouds_key = "renderClouds";
int clouds_index(std::optional<std::string_view> stored);
std::string clouds_written_value(int index);

// A number as the options file holds it, rounded half away from zero; none when it does
// not parse.
std::optional<int> read_option_number(std::string_view text, double scale);

// The field of view in degrees for a stored "fov" value: a value with a full stop whose
// magnitude is at most 1 is the game's fraction form; any other number is degrees. None
// when unreadable.
std::optional<int> fov_degrees(std::string_view stored);

// The game's fraction form of a whole number of degrees, with at least one decimal ("0.5").
std::string fov_fraction_text(int degrees);

// The launcher's own settings that the panel shows as sliders or number boxes.
struct SettingRange {
  int min;
  int max;
  int step;
};
inline constexpr SettingRange memory_range{2048, 12288, 512};  // SaveTiming::every_change
inline constexpr SettingRange window_width_range{640, 7680, 1};
inline constexpr SettingRange window_height_range{480, 4320, 1};
inline constexpr SettingRange cpu_reserve_range{0, 8, 1};
inline constexpr SettingRange ui_scale_percent_range{80, 140, 5};
inline constexpr double window_size_drag_speed = 4.0;  // per logical pixel dragged

// A window size box's value kept inside its range; a change saves the settings as soon as
// the row is drawn.
std::uint32_t clamp_to_range(std::uint32_t value, SettingRange range);

// Keeps `width` and `height` inside their ranges, as the window size row does each time it
// is drawn; true when either changed, and the caller then saves the settings.
bool clamp_window_size(Config& config);

// The launcher-size slider over `ui_scale`: x 100 rounded half away from zero, and back.
int ui_scale_percent(float ui_scale);
float ui_scale_from_percent(int percent);

// The three-way segmented rows over text settings: their index for the stored text and the
// text each index stores. Unknown texts pick the first segment.
int preload_index(std::string_view preload);
std::string_view preload_value(int index);
int gc_index(std::string_view gc);
std::string_view gc_value(int index);

// What a switch over a launcher setting does besides saving the settings.
enum class SwitchEffect : std::uint8_t {
  save_only,
  resource_packs,  // end of frame: rebuild the resource-pack list
  mods,            // end of frame: update the mods folder
};

struct SettingSwitch {
  MessageId label;
  bool Config::*field;
  SwitchEffect effect;
};

// The five switches of the Launcher section, top to bottom.
std::span<const SettingSwitch> launcher_section_switches();

// The five mod switches of the Mods section, top to bottom (the account import section sits
// under the account switcher's row while it is on).
std::span<const SettingSwitch> mod_switches();

}  // namespace velka
