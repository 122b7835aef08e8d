#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "settings/config.h"
#include "settings/data_home.h"
#include "util/result.h"

namespace velka {

// Where the launcher's own pack lives in a data folder.
std::filesystem::path low_on_fire_path(const DataLayout& layout);

// The pack list of a "resourcePacks:" line; ["vanilla"] when its value is not a JSON list
// of strings.
std::vector<std::string> parse_resource_packs(std::string_view line);

// The whole new "resourcePacks:" line: the launcher's and font packs dropped, "vanilla"
// added at the front when missing, then the font pack and the launcher's pack appended.
std::string resource_packs_line(const std::vector<std::string>& packs, std::string_view font_pack,
                                bool low_on_fire);

// "resourcePacks:" followed by `packs` as they are, as compact JSON.
std::string format_resource_packs_line(const std::vector<std::string>& packs);

// Rebuilds every "resourcePacks:" line of options.txt, or appends one; every line, blank
// ones included, then ends in "\r\n". Writes only when that changes the file; an error is
// the operating system's text, or names a file refused for its kind or size, which stays
// as it is.
Status apply_resource_packs(const std::filesystem::path& options_txt, bool low_on_fire,
                            std::string_view font_pack);

// Writes the launcher's pack when missing or of another length than the embedded one, then
// applies the pack list for `config`. An error is the operating system's text.
Status write_resource_pack(const Config& config, const DataLayout& layout);

}  // namespace velka
