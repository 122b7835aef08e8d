#pragma once

#include <filesystem>
#include <span>

namespace velka::platform {

// Reads the file at `path` to its end through `buffer`, keeping nothing, so that the system's
// file cache holds it. Only a regular file is read: a pipe, a device or a folder in its
// place is left alone without waiting on it. A failure ends the read silently.
void read_into_file_cache(const std::filesystem::path& path, std::span<char> buffer);

}  // namespace velka::platform
