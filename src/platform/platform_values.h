#pragma once

#include <span>
#include <string_view>

namespace velka::platform {

// A folder found through an environment variable: the variable's value with `below` joined
// to it. A value that is empty (when `skip_empty`) or relative (when `absolute_only`)
// counts as unset.
struct FolderFromEnvironment {
  const char* variable;
  std::string_view below;
  bool skip_empty = false;
  bool absolute_only = false;
};

// The names and texts that differ between the systems the launcher is built for.
struct PlatformValues {
  std::string_view rules_os_name;          // the `os` name that version-document rules match
  std::string_view java_runtime_platform;  // the runtime index's key for this system
  std::string_view java_window_program;    // below the runtime folder: what the game runs on
  std::string_view java_console_program;   // below the runtime folder: what dumps class data
  std::string_view class_data_archive;     // below the runtime folder: the dumped class data
  char class_path_separator;
  std::string_view executable_name;        // as the usage text and error texts name it
  // The window toolkit's (SDL's) video drivers, in a Wayland session and outside one.
  std::string_view video_drivers;
  std::string_view video_drivers_in_wayland;
  // Where the official launcher's `.minecraft` and the Modrinth App's folders are looked
  // for: the first variable that is set decides.
  std::span<const FolderFromEnvironment> official_launcher_bases;
  std::span<const FolderFromEnvironment> app_data_bases;
};

const PlatformValues& platform_values();

}  // namespace velka::platform
