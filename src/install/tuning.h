#pragma once

#include <filesystem>

#include "settings/data_home.h"

namespace velka {

// The Sodium Extra settings file below a data folder.
std::filesystem::path sodium_extra_options_path(const DataLayout& layout);

// Sets the game's options, and a few Sodium Extra settings, to values that favour frame
// rate: each group of changes once per data folder, recorded by its marker file
// (.fps-tuned-3, -4, -5, -6, then .fps-tuned and .fps-tuned-2), so the player's later
// changes stay. Every error is ignored; a group whose marker cannot be written runs again.
void tune_performance(const DataLayout& layout);

}  // namespace velka
