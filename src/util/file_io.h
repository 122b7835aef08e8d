#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace velka {

// The whole file as bytes; none when it cannot be opened or read (a folder included).
std::optional<std::string> read_whole_file(const std::filesystem::path& path);

}  // namespace velka
