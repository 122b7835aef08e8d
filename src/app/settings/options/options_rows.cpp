/*
 * Holds the tables of game-option sliders and switches, launcher switches and mod switches. It
 * also converts between options.txt text and the values the panel's widgets show. Reading is
 * forgiving: text that does not parse falls back to a row's default, and indices are clamped.
 * Writing produces the forms listed here, such as fixed-decimal fractions or quoted cloud modes.
 * The accessors return spans over static arrays, so the rows they point to stay valid for the
 * whole run.
 */
#include "app/settings/options/options_rows.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace velka {

namespace {

// The max-fps slider's own maximum; at this value the label says unlimited instead of a number.
constexpr int max_fps_unlimited = 260;

// The game reads numbers the way Java does, which allows one leading plus sign.
std::optional<double> parse_double(std::string_view text) {
  // One leading plus is dropped, and a second sign after it, as in +-1, is refused, since
  // from_chars would otherwise accept the minus.
  if (text.starts_with('+')) {
    text.remove_prefix(1);
    if (text.starts_with('+') || text.starts_with('-')) return std::nullopt;
  }
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must parse: trailing text as in 1.5x, infinities and NaN give none.
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

// Rounded half away from zero, kept inside what an int holds.
int round_to_int(double value) {
  // Clamping to ±1e9 before the cast keeps huge stored values inside int, e.g. 1e12 becomes
  // 1000000000.
  constexpr double limit = 1e9;
  return static_cast<int>(std::round(std::clamp(value, -limit, limit)));
}

// e.g. 0.5 with 2 decimals gives 0.50, and 0.5 with 3 gives 0.500.
std::string fixed_decimals(double value, int decimals) {
  char buffer[64];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  return std::string(buffer, result.ptr);
}

// Each row holds key, label, min, max, step, the value shown when the key is missing, and the
// format.
constexpr std::array<OptionSlider, 15> sliders = {{
    {"renderDistance", MessageId::render_distance, 2, 32, 1, 8, SliderFormat::whole},
    {"simulationDistance", MessageId::simulation_distance, 5, 32, 1, 5, SliderFormat::whole},
    {"maxFps", MessageId::max_fps, 10, 260, 10, 120, SliderFormat::max_fps},
    {"guiScale", MessageId::gui_scale, 0, 6, 1, 0, SliderFormat::gui_scale},
    {"fov", MessageId::fov, 30, 110, 1, 70, SliderFormat::field_of_view},
    {"gamma", MessageId::brightness, 0, 100, 1, 50, SliderFormat::percent},
    {"biomeBlendRadius", MessageId::biome_blend, 0, 7, 1, 2, SliderFormat::whole},
    {"entityDistanceScaling", MessageId::entity_distance, 50, 500, 25, 100, SliderFormat::percent},
    {"mipmapLevels", MessageId::mipmap_levels, 0, 4, 1, 4, SliderFormat::whole},
    {"screenEffectScale", MessageId::distortion_effects, 0, 100, 5, 100, SliderFormat::percent},
    {"fovEffectScale", MessageId::fov_effects, 0, 100, 5, 100, SliderFormat::percent},
    {"mouseSensitivity", MessageId::mouse_sensitivity, 0, 200, 1, 100,
     SliderFormat::mouse_sensitivity},
    {"chatOpacity", MessageId::chat_opacity, 10, 100, 5, 100, SliderFormat::percent},
    {"soundCategory_master", MessageId::master_volume, 0, 100, 1, 100, SliderFormat::percent},
    {"soundCategory_music", MessageId::music, 0, 100, 1, 100, SliderFormat::percent},
}};

// The rule decides how a missing or unreadable value is shown; switch_shown_on reads
// on_only_when_true like default_off, and on_unless_false like default_on.
constexpr std::array<OptionSwitch, 10> switches = {{
    {"enableVsync", MessageId::vsync, SwitchRule::on_only_when_true},
    {"entityShadows", MessageId::entity_shadows, SwitchRule::on_unless_false},
    {"vignette", MessageId::vignette, SwitchRule::on_unless_false},
    {"bobView", MessageId::view_bobbing, SwitchRule::on_unless_false},
    {"hideLightningFlash", MessageId::hide_lightning_flashes, SwitchRule::on_only_when_true},
    {"autoJump", MessageId::auto_jump, SwitchRule::default_off},
    {"toggleSprint", MessageId::toggle_sprint, SwitchRule::default_off},
    {"toggleCrouch", MessageId::toggle_sneak, SwitchRule::default_off},
    {"rawMouseInput", MessageId::raw_mouse_input, SwitchRule::default_on},
    {"showSubtitles", MessageId::subtitles, SwitchRule::default_off},
}};

constexpr std::array<SettingSwitch, 5> launcher_switches = {{
    {MessageId::keep_open_toggle, &Config::keep_open, SwitchEffect::save_only},
    {MessageId::close_on_game_exit, &Config::close_on_game_exit, SwitchEffect::save_only},
    {MessageId::open_logs_on_crash, &Config::open_logs_on_crash, SwitchEffect::save_only},
    {MessageId::priority_drop, &Config::priority_drop, SwitchEffect::save_only},
    {MessageId::loading_animation, &Config::loading_anim, SwitchEffect::save_only},
}};

constexpr std::array<SettingSwitch, 5> mod_switch_rows = {{
    {MessageId::simple_voice_chat, &Config::mod_voicechat, SwitchEffect::mods},
    {MessageId::account_switcher, &Config::mod_ias, SwitchEffect::mods},
    {MessageId::nvidium, &Config::mod_nvidium, SwitchEffect::mods},
    {MessageId::more_culling, &Config::mod_moreculling, SwitchEffect::mods},
    {MessageId::dynamic_fps, &Config::mod_dynamicfps, SwitchEffect::mods},
}};

// Index 0 of each list is also the fallback for text that is not in it.
constexpr std::array<std::string_view, 3> preload_values = {"auto", "on", "off"};
constexpr std::array<std::string_view, 3> gc_values = {"g1", "zgc", "parallel"};
// Cloud modes are written with their quotes; clouds_index strips them when reading.
constexpr std::array<std::string_view, 3> clouds_values = {"\"false\"", "\"fast\"", "\"true\""};

int index_of(std::span<const std::string_view> values, std::string_view text) {
  const auto found = std::ranges::find(values, text);
  // Text not in the list gives 0, the first value.
  return found == values.end() ? 0 : static_cast<int>(found - values.begin());
}

std::string_view value_at(std::span<const std::string_view> values, int index) {
  // The index is clamped to 0..2, so this fits only the three-entry lists.
  return values[static_cast<std::size_t>(std::clamp(index, 0, 2))];
}

}  // namespace

std::span<const OptionSlider> option_sliders() {
  return sliders;
}
std::span<const OptionSwitch> option_switches() {
  return switches;
}
std::span<const SettingSwitch> launcher_section_switches() {
  return launcher_switches;
}
std::span<const SettingSwitch> mod_switches() {
  return mod_switch_rows;
}

// scale converts the stored fraction to slider units: gamma 0.5 with scale 100 gives 50, and
// sensitivity 0.5 with scale 200 gives 100.
std::optional<int> read_option_number(std::string_view text, double scale) {
  const std::optional<double> value = parse_double(text);
  if (!value) return std::nullopt;
  return round_to_int(*value * scale);
}

std::optional<int> fov_degrees(std::string_view stored) {
  // With a dot, a value from -1 to 1 is the game's fraction and anything larger is plain degrees:
  // 0.5 gives 0.5*40+70 = 90, -1.0 gives 30, and 85.0 stays 85.
  if (stored.find('.') != std::string_view::npos) {
    const std::optional<double> value = parse_double(stored);
    if (!value) return std::nullopt;
    return round_to_int(std::abs(*value) <= 1.0 ? *value * 40.0 + 70.0 : *value);
  }
  int degrees = 0;
  const std::string_view digits = stored.starts_with('+') ? stored.substr(1) : stored;
  // After one plus is dropped, an empty text or a second plus is refused; a minus is left for
  // from_chars to read.
  if (digits.empty() || digits.front() == '+') return std::nullopt;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), degrees);
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return degrees;
}

std::string fov_fraction_text(int degrees) {
  char buffer[64];
  // Degrees back to the fraction: 90 gives 0.5, and 70 gives 0, which becomes 0.0.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, (degrees - 70) / 40.0);
  std::string text(buffer, result.ptr);
  // The game writes a double, which always carries a decimal part.
  if (text.find('.') == std::string::npos) text += ".0";
  return text;
}

int slider_shown_value(const OptionSlider& row, std::optional<std::string_view> stored) {
  std::optional<int> value;
  if (stored) {
    switch (row.format) {
      case SliderFormat::field_of_view:
        value = fov_degrees(*stored);
        break;
      case SliderFormat::percent:
        value = read_option_number(*stored, 100.0);
        break;
      case SliderFormat::mouse_sensitivity:
        value = read_option_number(*stored, 200.0);
        break;
      case SliderFormat::whole:
      case SliderFormat::max_fps:
      case SliderFormat::gui_scale:
        value = read_option_number(*stored, 1.0);
        break;
    }
  }
  const int shown = value.value_or(row.shown_when_missing);
  // Max fps is clamped into 10..260 and the GUI scale never goes below 0; other formats show what
  // was read, even outside their range.
  if (row.format == SliderFormat::max_fps) return std::clamp(shown, row.min, row.max);
  if (row.format == SliderFormat::gui_scale) return std::max(shown, 0);
  return shown;
}

std::string slider_label_value(const OptionSlider& row, int shown, UiLanguage language) {
  // At 260 or more the label says unlimited; a GUI scale of 0 or less says auto.
  if (row.format == SliderFormat::max_fps && shown >= max_fps_unlimited) {
    return std::string(tr(language, MessageId::unlimited));
  }
  if (row.format == SliderFormat::gui_scale && shown <= 0) {
    return std::string(tr(language, MessageId::auto_value));
  }
  return std::to_string(shown);
}

std::string slider_written_value(const OptionSlider& row, int value) {
  switch (row.format) {
    case SliderFormat::percent:
      // e.g. 85 percent is written as 0.85, and a sensitivity of 100 as 0.500.
      return fixed_decimals(value / 100.0, 2);
    case SliderFormat::mouse_sensitivity:
      return fixed_decimals(value / 200.0, 3);
    case SliderFormat::field_of_view:
      return fov_fraction_text(value);
    case SliderFormat::whole:
    case SliderFormat::max_fps:
    case SliderFormat::gui_scale:
      break;
  }
  return std::to_string(value);
}

bool switch_shown_on(const OptionSwitch& row, std::optional<std::string_view> stored) {
  // Comparing an empty optional with a string gives false, so a missing key counts as neither true
  // nor false.
  const bool is_true = stored == "true";
  const bool is_false = stored == "false";
  switch (row.rule) {
    case SwitchRule::on_only_when_true:
    case SwitchRule::default_off:
      return is_true;
    case SwitchRule::on_unless_false:
    case SwitchRule::default_on:
      return !is_false;
  }
  // Reached only for a value outside the enum.
  return false;
}

std::string_view switch_written_value(bool on) {
  return on ? "true" : "false";
}

int particles_index(std::optional<std::string_view> stored) {
  // e.g. a stored 1.6 rounds to 2; missing or unparsable text gives 0, which is all.
  const std::optional<int> value = stored ? read_option_number(*stored, 1.0) : std::nullopt;
  return std::clamp(value.value_or(0), 0, 2);
}

std::string particles_written_value(int index) {
  return std::to_string(std::clamp(index, 0, 2));
}

int clouds_index(std::optional<std::string_view> stored) {
  std::string_view mode = stored.value_or("");
  // Quotes are stripped only as a matching pair, so quoted and bare forms read alike; missing or
  // unknown text gives 0, off.
  if (mode.size() >= 2 && mode.front() == '"' && mode.back() == '"') {
    mode = mode.substr(1, mode.size() - 2);
  }
  if (mode == "true" || mode == "fancy") return 2;
  if (mode == "fast") return 1;
  return 0;
}

// Writes the quoted form, e.g. index 2 gives "true" with its quotes.
std::string clouds_written_value(int index) {
  return std::string(value_at(clouds_values, index));
}

std::uint32_t clamp_to_range(std::uint32_t value, SettingRange range) {
  return std::clamp(value, static_cast<std::uint32_t>(range.min),
                    static_cast<std::uint32_t>(range.max));
}

bool clamp_window_size(Config& config) {
  // The copy lets the function report true only when clamping changed the width or the height.
  const Config before = config;
  config.width = clamp_to_range(config.width, window_width_range);
  config.height = clamp_to_range(config.height, window_height_range);
  return config.width != before.width || config.height != before.height;
}

int ui_scale_percent(float ui_scale) {
  // e.g. a scale of 1.25 gives 125; rounding hides float error such as 1.1f being slightly above
  // 1.1.
  return round_to_int(static_cast<double>(ui_scale) * 100.0);
}

float ui_scale_from_percent(int percent) {
  return static_cast<float>(percent / 100.0);
}

// Unknown text maps to index 0: auto for preload, g1 for gc.
int preload_index(std::string_view preload) {
  return index_of(preload_values, preload);
}
std::string_view preload_value(int index) {
  return value_at(preload_values, index);
}
int gc_index(std::string_view gc) {
  return index_of(gc_values, gc);
}
std::string_view gc_value(int index) {
  return value_at(gc_values, index);
}

}  // namespace velka
