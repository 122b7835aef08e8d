#include "platform/platform_values.h"

namespace velka::platform {
namespace {

constexpr FolderFromEnvironment official_launcher_bases[] = {
    {.variable = "APPDATA", .below = ""},
};

constexpr FolderFromEnvironment app_data_bases[] = {
    {.variable = "APPDATA", .below = ""},
};

constexpr PlatformValues windows_values{
    .rules_os_name = "windows",
    .java_runtime_platform = "windows-x64",
    .java_window_program = "bin\\javaw.exe",
    .java_console_program = "bin\\java.exe",
    .class_data_archive = "bin\\server\\classes.jsa",
    .class_path_separator = ';',
    .executable_name = "VelkaClient.exe",
    .video_drivers = "windows",
    .video_drivers_in_wayland = "windows",
    .official_launcher_bases = official_launcher_bases,
    .app_data_bases = app_data_bases,
};

}  // namespace

const PlatformValues& platform_values() {
  return windows_values;
}

}  // namespace velka::platform
