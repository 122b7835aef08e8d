#pragma once

#include <filesystem>
#include <string_view>

#include "util/result.h"

namespace velka {

// Whether a relative path taken from outside data (a document, a manifest) names something
// inside whatever folder it is joined to: not empty, not absolute, no ".." component and no
// NUL byte, with "\" counted as a separator too, as it is on Windows.
bool stays_inside(std::string_view relative);

// `folder` joined with `relative` when it stays inside; `folder_name` names the folder in
// the error text.
Result<std::filesystem::path> join_inside(const std::filesystem::path& folder,
                                          std::string_view relative,
                                          std::string_view folder_name);

// A single file name that, joined to a folder, names an entry right inside it.
bool is_plain_file_name(std::string_view name);

}  // namespace velka
