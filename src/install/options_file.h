#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "util/result.h"

namespace velka {

// Key and value pairs to set in the game's options.txt, applied in order.
using GameOptionPairs = std::vector<std::pair<std::string, std::string>>;

// The value of the first line for `key`, white space trimmed from both ends; none when the
// file cannot be read or has no such line.
std::optional<std::string> get_game_option(const std::filesystem::path& options_txt,
                                           std::string_view key);

// Replaces the first line of each key, or appends one, and drops blank lines; every line
// then ends in "\n". A missing or unreadable file counts as empty; the file is written only
// when that changes it. A failed write is the operating system's error text, for the
// callers that show errors; the others ignore it.
Status set_game_options(const std::filesystem::path& options_txt, const GameOptionPairs& pairs);

}  // namespace velka
