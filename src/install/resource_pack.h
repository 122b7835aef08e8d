#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "settings/config.h"
#include "settings/data_home.h"
#include "util/result.h"

namespace velka {

// Where the launcher's own pack lives in a data folder.
std::filesystem::path low_on_fire_path(const DataLayout& layout);

using PackVisitor = std::function<void(std::string_view pack)>;

// Hands each pack of a "resourcePacks:" line to `visit` as it is read, so that a list of
// millions of names is never held; false when its value is not a JSON list of strings,
// which may show only after some packs were visited.
bool for_each_resource_pack(std::string_view line, const PackVisitor& visit);

// The whole new "resourcePacks:" line: the launcher's and font packs dropped, "vanilla"
// added at the front when missing, then the font pack and the launcher's pack appended.
std::string resource_packs_line(const std::vector<std::string>& packs, std::string_view font_pack,
                                bool low_on_fire);

// Appends "resourcePacks:" followed by `packs` as they are, as compact JSON.
void append_packs_line_as_is(std::string& out, const std::vector<std::string>& packs);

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
