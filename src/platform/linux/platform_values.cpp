#include "platform/platform_values.h"

namespace velka::platform {
namespace {

// Without APPDATA, the official launcher's folder is looked for in the home folder.
constexpr FolderFromEnvironment official_launcher_bases[] = {
    {.variable = "APPDATA", .below = ""},
    {.variable = "HOME", .below = ""},
};

// The XDG data folder (a relative XDG_DATA_HOME is ignored, as for every XDG base folder).
constexpr FolderFromEnvironment app_data_bases[] = {
    {.variable = "XDG_DATA_HOME", .below = "", .absolute_only = true},
    {.variable = "HOME", .below = ".local/share", .skip_empty = true},
};

constexpr PlatformValues linux_values{
    .rules_os_name = "linux",
    .java_runtime_platform = "linux",
    .java_window_program = "bin/java",
    .java_console_program = "bin/java",
    .class_data_archive = "lib/server/classes.jsa",
    .class_path_separator = ':',
    .executable_name = "VelkaClient",
    // Wayland only in a Wayland session: outside one, libwayland writes its own complaint on
    // standard error, and a failed start must say one line.
    .video_drivers = "x11",
    .video_drivers_in_wayland = "x11,wayland",
    .official_launcher_bases = official_launcher_bases,
    .app_data_bases = app_data_bases,
};

}  // namespace

const PlatformValues& platform_values() { return linux_values; }

}  // namespace velka::platform
