#pragma once

#include <array>
#include <string_view>
#include <variant>

#include "settings/config.h"

namespace velka {

// One key of the settings file and the member it fills; the table drives both the reader
// and the writer so the two can never disagree on names, types or order.
struct ConfigField {
  std::string_view key;
  std::variant<std::string Config::*, AccountKind Config::*, std::uint32_t Config::*,
               bool Config::*, float Config::*>
      member;
};

inline constexpr std::array<ConfigField, 33> config_fields{{
    {"username", &Config::username},
    {"account", &Config::account},
    {"ram_mb", &Config::ram_mb},
    {"fullscreen", &Config::fullscreen},
    {"width", &Config::width},
    {"height", &Config::height},
    {"shaders", &Config::shaders},
    {"low_on_fire", &Config::low_on_fire},
    {"custom_font", &Config::custom_font},
    {"game_font", &Config::game_font},
    {"launcher_font", &Config::launcher_font},
    {"language", &Config::language},
    {"keep_open", &Config::keep_open},
    {"quick_join", &Config::quick_join},
    {"extra_jvm", &Config::extra_jvm},
    {"java_path", &Config::java_path},
    {"close_on_game_exit", &Config::close_on_game_exit},
    {"auto_join_last", &Config::auto_join_last},
    {"open_logs_on_crash", &Config::open_logs_on_crash},
    {"priority_drop", &Config::priority_drop},
    {"cpu_reserve", &Config::cpu_reserve},
    {"loading_anim", &Config::loading_anim},
    {"watermark", &Config::watermark},
    {"gc", &Config::gc},
    {"ui_scale", &Config::ui_scale},
    {"mod_voicechat", &Config::mod_voicechat},
    {"mod_ias", &Config::mod_ias},
    {"mod_nvidium", &Config::mod_nvidium},
    {"mod_moreculling", &Config::mod_moreculling},
    {"mod_dynamicfps", &Config::mod_dynamicfps},
    {"preload", &Config::preload},
    {"installed", &Config::installed},
    {"settings_version", &Config::settings_version},
}};

}  // namespace velka
