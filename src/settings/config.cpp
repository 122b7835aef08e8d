#include "settings/config.h"

#include "platform/regular_file.h"
#include "util/unicode.h"

namespace velka {
namespace {

void migrate(Config& config) {
  const std::uint32_t version = config.settings_version;
  if (version == 0) {
    config.shaders = true;
    config.keep_open = true;
  }
  if (version <= 1) {
    if (config.ram_mb < 3072) config.ram_mb = 4096;
    config.settings_version = 2;
  }
  if (version <= 2) {
    if (config.custom_font && config.game_font.empty()) config.game_font = "vkclient:montserrat";
    config.custom_font = false;
  }
  if (version <= 3) {
    config.fullscreen = true;
    config.launcher_font = "rajdhani";
    config.settings_version = current_settings_version;
  }
}

bool is_one_of(const std::string& value, std::initializer_list<std::string_view> allowed) {
  for (auto candidate : allowed) {
    if (value == candidate) return true;
  }
  return false;
}

void repair(Config& config, const LauncherPlayerName& launcher_player_name) {
  if (!is_one_of(config.preload, {"on", "off", "auto"})) config.preload = "auto";
  if (!(config.ui_scale >= 0.7f && config.ui_scale <= 1.6f)) config.ui_scale = 1.0f;
  if (config.cpu_reserve >= 17) config.cpu_reserve = 4;
  if (!is_one_of(config.gc, {"g1", "zgc", "parallel"})) config.gc = "g1";
  if (trim_unicode_whitespace(config.launcher_font).empty()) config.launcher_font = "rajdhani";
  if (trim_unicode_whitespace(config.username).empty()) {
    config.username = launcher_player_name().value_or("Player");
  }
}

}  // namespace

Config default_config() {
  return Config{};
}

void migrate_and_repair(Config& config, const LauncherPlayerName& launcher_player_name) {
  migrate(config);
  repair(config, launcher_player_name);
}

LoadedSettings read_settings(const std::filesystem::path& file,
                             const LauncherPlayerName& launcher_player_name) {
  LoadedSettings loaded{default_config(), std::nullopt};
  platform::FileRead read = platform::read_bounded_file(file, max_settings_file_bytes);
  if (read.refused()) {
    loaded.unread = platform::unread_file_error(file, read.unread, max_settings_file_bytes).message;
  } else if (read.bytes && is_valid_utf8(*read.bytes)) {
    if (auto parsed = deserialize_config(*read.bytes)) loaded.config = std::move(parsed.value());
  }
  migrate_and_repair(loaded.config, launcher_player_name);
  return loaded;
}

Config load_settings(const std::filesystem::path& file,
                     const LauncherPlayerName& launcher_player_name) {
  return read_settings(file, launcher_player_name).config;
}

Status write_settings(const Config& config, const std::filesystem::path& file) {
  return platform::replace_bounded_file(file, serialize_config(config), max_settings_file_bytes);
}

void save_settings(const Config& config, const std::filesystem::path& file) {
  (void)write_settings(config, file);
}

}  // namespace velka
