#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "settings/config.h"

namespace velka {

// When a row of the mod table is installed.
struct ModCondition {
  enum class Kind : std::uint8_t { always, shaders, setting };
  Kind kind = Kind::always;
  // For `setting`: "ias", "nvidium", "voicechat", "moreculling" or "dynamic-fps", naming
  // the mod switch of Config that selects the row.
  std::string setting;
};

// One mod from the Modrinth file service.
struct ModEntry {
  ModCondition condition;
  std::string slug;
  std::string name;  // display name
  std::string file;  // jar file name in mods/
  std::string url;
  std::string sha1;  // 40 lower-case hexadecimal digits
  std::uint64_t size = 0;
};

// A file-name prefix that older versions of a table mod carry too.
struct ModAlias {
  std::string_view prefix;
  std::string_view slug;
};

// One of the launcher's own companion mods, carried inside the executable.
struct EmbeddedJar {
  std::string_view name;  // file name in mods/
  std::span<const unsigned char> content;
  std::string_view prefix;  // carried by every version's file name
};

// The 26 mods, in the order of the fetch list and of the options panel's list.
const std::vector<ModEntry>& mod_table();

// The address of a file on the Modrinth file service; "+" in the name is written "%2B".
std::string modrinth_file_url(std::string_view project_id, std::string_view version_id,
                              std::string_view file);

// "zoomify-", "fabric-language-kotlin-" and "yet_another_config_lib_v3-", in that order.
std::span<const ModAlias> mod_aliases();

// The client companion mod, then the visuals companion mod.
std::span<const EmbeddedJar> embedded_jars();

bool mod_selected(const Config& config, const ModEntry& entry);

// The rows whose condition holds, in table order.
std::vector<ModEntry> selected_mods(const Config& config,
                                    std::span<const ModEntry> table = mod_table());

}  // namespace velka
