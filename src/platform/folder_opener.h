#pragma once

#include <filesystem>
#include <optional>

#include "platform/process.h"
#include "util/result.h"

namespace velka::platform {

// The program that shows a folder, its only argument, in the desktop's file manager:
// `xdg-open` found in PATH on Linux, explorer.exe in the Windows folder on Windows. None
// when the system has none.
std::optional<std::filesystem::path> find_folder_opener();

// Starts the opener on one folder, its only argument, with the launcher's standard output
// and error, and does not wait for it. On Linux the child comes back, to be collected once
// it has ended; on Windows explorer.exe is started plainly, as a shell starts it, and its
// handles are closed at once: nothing comes back. The error is the system's text.
Result<std::optional<ChildProcess>> start_folder_opener(const std::filesystem::path& opener,
                                                        const std::filesystem::path& folder);

}  // namespace velka::platform
