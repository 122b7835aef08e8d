#pragma once

#include <filesystem>
#include <optional>

namespace velka::platform {

// The program that shows a folder, its only argument, in the desktop's file manager:
// `xdg-open` found in PATH on Linux, explorer.exe in the Windows folder on Windows. None
// when the system has none.
std::optional<std::filesystem::path> find_folder_opener();

}  // namespace velka::platform
