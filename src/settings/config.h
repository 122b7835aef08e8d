#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "util/result.h"

namespace velka {

// Which identity a launch uses.
enum class AccountKind : std::uint8_t { offline = 0, microsoft = 1, launcher = 2 };

// "offline", "microsoft" or "launcher": the name stored in the settings file.
std::string_view account_kind_name(AccountKind kind);

// The launcher's one settings record. Members are in the order the file lists them.
struct Config {
  std::string username;
  AccountKind account = AccountKind::offline;
  std::uint32_t ram_mb = 4096;
  bool fullscreen = true;
  std::uint32_t width = 1280;
  std::uint32_t height = 720;
  bool shaders = true;
  bool low_on_fire = true;
  bool custom_font = false;  // replaced by game_font; only the migration reads it
  std::string game_font;
  std::string launcher_font = "rajdhani";
  std::string language;
  bool keep_open = true;
  std::string quick_join;
  std::string extra_jvm;
  std::string java_path;
  bool close_on_game_exit = false;
  bool auto_join_last = false;
  bool open_logs_on_crash = true;
  bool priority_drop = true;
  std::uint32_t cpu_reserve = 4;
  bool loading_anim = true;
  bool watermark = true;
  std::string gc = "g1";
  float ui_scale = 1.0f;
  bool mod_voicechat = true;
  bool mod_ias = true;
  bool mod_nvidium = true;
  bool mod_moreculling = true;
  bool mod_dynamicfps = true;
  std::string preload = "auto";
  std::string installed;
  std::uint32_t settings_version = 4;

  bool operator==(const Config&) const = default;
};

inline constexpr std::uint32_t current_settings_version = 4;

Config default_config();

// Strict reader of the settings text: any syntax error, wrong type, duplicate known key,
// trailing text or nesting deeper than 127 levels is an error.
Result<Config> deserialize_config(std::string_view text);

// The error for an account kind name that is not one of the three.
std::string unknown_account_kind_error(std::string_view name);

// The whole record as the settings file holds it: pretty JSON, two-space indentation,
// every key in record order, no line break after the closing brace.
std::string serialize_config(const Config& config);

// The official launcher's current player name, asked only when the username is blank. The
// settings do not read that launcher themselves: the caller, which knows where it is, does.
using LauncherPlayerName = std::function<std::optional<std::string>()>;

// Brings a record of an older format up to date, then repairs values out of range.
void migrate_and_repair(Config& config, const LauncherPlayerName& launcher_player_name);

// The most a settings file may hold; a real one holds about a kilobyte, but its texts (a
// quick-join address, a name) are the player's and have no length limit of their own. A
// larger file, or one that is no regular file, cannot be read.
inline constexpr std::uint64_t max_settings_file_bytes = 16 << 20;

// The settings as a start found them.
struct LoadedSettings {
  Config config;
  // Why the file, which is there, could not be read (naming it): the record is then the
  // defaults, and nothing may write over the file, whose settings were never seen.
  std::optional<std::string> unread;
};

// Reads, migrates and repairs; never fails and never writes. A missing, malformed or
// unreadable file gives the defaults.
LoadedSettings read_settings(const std::filesystem::path& file,
                             const LauncherPlayerName& launcher_player_name);

// The record of `read_settings` alone, for readers that never write the file.
Config load_settings(const std::filesystem::path& file,
                     const LauncherPlayerName& launcher_player_name);

// Writes the whole record; the error names the file. A file that is there but could not be
// read is left as it is, and so is a record larger than the reader would take back.
Status write_settings(const Config& config, const std::filesystem::path& file);

// `write_settings` for the callers that ignore failures: the record in memory keeps the
// change.
void save_settings(const Config& config, const std::filesystem::path& file);

}  // namespace velka
