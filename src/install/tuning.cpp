#include "install/tuning.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "install/options_file.h"
#include "platform/file_replace.h"
#include "platform/regular_file.h"
#include "util/json_document.h"

namespace velka {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The most sodium-extra-options.json may hold; a real one holds about two kilobytes. A
// larger file, or one that is no regular file, is neither read nor rewritten. Read whole as
// a tree (its other keys are the player's and are written back), which takes up to twenty
// times the text: the limit keeps that small.
constexpr std::uint64_t max_sodium_extra_options_bytes = 1 << 20;

bool marker_present(const DataLayout& layout, std::string_view marker) {
  std::error_code error;
  return fs::exists(fs::status(layout.root() / marker, error));
}

void write_marker(const DataLayout& layout, std::string_view marker) {
  (void)platform::replace_file_contents(layout.root() / marker, "1");
}

// The settings file as a JSON object; none when it is missing, unreadable, not JSON or
// not an object. The one writer that starts from an empty object asks first whether the
// file is there but unreadable, and then leaves it.
std::optional<json> read_sodium_extra_options(const DataLayout& layout) {
  const auto text = platform::read_regular_file(sodium_extra_options_path(layout),
                                                max_sodium_extra_options_bytes);
  if (!text) return std::nullopt;
  Result<json> value = parse_json(*text);
  if (!value || !value->is_object()) return std::nullopt;
  return std::move(*value);
}

// Objects come out with sorted keys, as json keeps them. A text the reader would refuse is
// not written.
void write_sodium_extra_options(const DataLayout& layout, const json& value) {
  (void)platform::replace_bounded_file(sodium_extra_options_path(layout),
                                       value.dump(2, ' ', false, json::error_handler_t::replace),
                                       max_sodium_extra_options_bytes);
}

// A missing or null group becomes an empty object first; a group of any other type is
// left as it is, so the file's content is never lost.
void set_flag(json& root, const char* group, const char* key, bool flag) {
  json& target = root[group];
  if (target.is_null()) target = json::object();
  if (target.is_object()) target[key] = flag;
}

// The tuning never fails an install: a value it cannot write is left as the player had it.
void tune_options(const DataLayout& layout, const GameOptionPairs& pairs) {
  (void)set_game_options(layout.options_txt_path(), pairs);
}

void tune_exclusive_fullscreen(const DataLayout& layout) {
  tune_options(layout, {{"exclusiveFullscreen", "false"}});
}

void tune_view_distances(const DataLayout& layout) {
  tune_options(layout,
               {{"cutoutLeaves", "false"}, {"renderDistance", "6"}, {"simulationDistance", "5"}});
}

// Unbinds the default key only; a key the player chose stays.
void tune_save_toolbar_key(const DataLayout& layout) {
  constexpr std::string_view key = "key_key.saveToolbarActivator";
  const auto bound = get_game_option(layout.options_txt_path(), key);
  if (!bound || *bound == "key.keyboard.c") {
    tune_options(layout, {{std::string(key), "key.keyboard.unknown"}});
  }
}

void tune_stars(const DataLayout& layout) {
  auto options = read_sodium_extra_options(layout);
  if (!options) return;
  set_flag(*options, "detail_settings", "stars", true);
  write_sodium_extra_options(layout, *options);
}

GameOptionPairs frame_rate_options(bool first_generation) {
  GameOptionPairs pairs = {
      {"vignette", "false"},
      {"menuBackgroundBlurriness", "0"},
      {"chunkSectionFadeInTime", "0.0"},
      {"improvedTransparency", "false"},
      {"maxAnisotropyBit", "1"},
      {"weatherRadius", "5"},
      {"realmsNotifications", "false"},
      {"cutoutLeaves", "false"},
      {"maxFps", "144"},
  };
  if (first_generation) {
    pairs.insert(pairs.end(), {{"enableVsync", "false"},
                               {"renderClouds", "\"false\""},
                               {"entityShadows", "false"},
                               {"particles", "1"},
                               {"ao", "false"},
                               {"biomeBlendRadius", "0"}});
  }
  return pairs;
}

void tune_weather_and_effects(const DataLayout& layout) {
  if (!platform::check_rewritable(sodium_extra_options_path(layout),
                                  max_sodium_extra_options_bytes)) {
    return;
  }
  std::error_code error;
  fs::create_directories(sodium_extra_options_path(layout).parent_path(), error);
  json options = read_sodium_extra_options(layout).value_or(json::object());
  set_flag(options, "detail_settings", "rain_snow", false);
  set_flag(options, "particle_settings", "rain_splash", false);
  set_flag(options, "animation_settings", "portal", false);
  set_flag(options, "render_settings", "limit_beacon_beam_height", true);
  set_flag(options, "render_settings", "enchanting_table_book", false);
  write_sodium_extra_options(layout, options);
}

// Runs `group` unless its marker exists, then writes the marker whatever the group did.
template <typename Group>
void run_once(const DataLayout& layout, std::string_view marker, Group group) {
  if (marker_present(layout, marker)) return;
  group(layout);
  write_marker(layout, marker);
}

}  // namespace

std::filesystem::path sodium_extra_options_path(const DataLayout& layout) {
  return layout.root() / "config" / "sodium-extra-options.json";
}

void tune_performance(const DataLayout& layout) {
  run_once(layout, ".fps-tuned-3", tune_exclusive_fullscreen);
  run_once(layout, ".fps-tuned-4", tune_view_distances);
  run_once(layout, ".fps-tuned-5", tune_save_toolbar_key);
  run_once(layout, ".fps-tuned-6", tune_stars);
  if (marker_present(layout, ".fps-tuned-2")) return;
  tune_options(layout, frame_rate_options(!marker_present(layout, ".fps-tuned")));
  tune_weather_and_effects(layout);
  write_marker(layout, ".fps-tuned");
  write_marker(layout, ".fps-tuned-2");
}

}  // namespace velka
