#pragma once

#include <filesystem>

namespace velka::test {

// Sets when `path`, a file or a folder, was last written. The Windows build's standard
// library cannot set a folder's time (it opens the folder as a file).
void set_last_write_time(const std::filesystem::path& path, std::filesystem::file_time_type time);

}  // namespace velka::test
