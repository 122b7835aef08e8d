#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "util/result.h"

namespace velka {

// The most an options.txt may hold; a real one holds some ten kilobytes. A larger file, or
// one that is no regular file, cannot be read, and the launcher never rewrites it.
inline constexpr std::uint64_t max_options_file_bytes = 16 << 20;

// The whole text of an options.txt (the game's, or the official launcher's); none when it
// cannot be read.
std::optional<std::string> read_options_text(const std::filesystem::path& options_txt);

// The text a writer of the whole file starts from: empty when the file is missing; the
// error, naming the file, when it is there but could not be read (its kind, its size, its
// permissions, another program holding it), which the writer then leaves as it is.
Result<std::string> options_text_to_rewrite(const std::filesystem::path& options_txt);

// Puts `text` in the options file unless it holds it already. The error names the file; a
// text over the file's limit is not written, since no reader would take it back.
Status write_options_text(const std::filesystem::path& options_txt, std::string_view text);

// Key and value pairs to set in the game's options.txt, applied in order.
using GameOptionPairs = std::vector<std::pair<std::string, std::string>>;

// The value of the first line for `key`, white space trimmed from both ends; none when the
// file cannot be read or has no such line.
std::optional<std::string> get_game_option(const std::filesystem::path& options_txt,
                                           std::string_view key);

// Replaces the first line of each key, or appends one, and drops blank lines; every line
// then ends in "\n". A missing file counts as empty; one that could not be read is the error
// and stays as it is. The file is written only when that changes it. Errors name the file,
// for the callers that show them; the others ignore them.
Status set_game_options(const std::filesystem::path& options_txt, const GameOptionPairs& pairs);

}  // namespace velka
