#pragma once

#include <filesystem>
#include <optional>

#include "settings/data_home.h"

namespace velka {

// The first-run import from the official launcher's folder: its options.txt without the
// "fullscreen:" and "lastServer:" lines (or six defaults when it cannot be read) and the
// packs it lists, unless options.txt already exists; then servers.dat when the data folder
// has none. Does nothing when the official folder is none or not a folder. Failures are
// ignored, and a pack that cannot be imported is left out of the list.
void import_game_options(const DataLayout& layout,
                         const std::optional<std::filesystem::path>& official_launcher_dir);

}  // namespace velka
