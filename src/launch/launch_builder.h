#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

#include "accounts/launch_identity.h"
#include "install/library_rules.h"
#include "launch/launch_spec.h"
#include "settings/config.h"
#include "settings/data_home.h"
#include "util/result.h"

namespace velka {

// The texts a launch hands to the game about the launcher and the setup.
inline constexpr std::string_view kLauncherName = "Velka Client";
inline constexpr std::string_view kLauncherVersion = "1.0.0";
inline constexpr std::string_view kLaunchClientId = "VktDbGllbnQ=";
inline constexpr std::string_view kLaunchVersionType = "release";
inline constexpr std::string_view kDefaultMainClass =
    "net.fabricmc.loader.impl.launch.knot.KnotClient";

// The error texts of a build.
inline constexpr std::string_view kCustomJavaMissingError =
    "the Java path in Options does not exist";
inline constexpr std::string_view kRuntimeMissingError =
    "Java runtime missing, open Options and run Verify files";

// Everything a build reads besides the settings and the player's identity. The document
// texts are views: they must outlive the context (the embedded ones always do).
struct LaunchContext {
  DataLayout layout;                  // the data folder, which is also the game folder
  std::string_view version_document;  // the game's version document, as text
  std::string_view fabric_document;   // the Fabric loader's profile, as text
  // The machine's, as the system reports them, whatever processors the launcher itself may
  // run on; 0 when it does not say.
  std::uint64_t logical_processors = 0;
  std::string_view rules_os_name = velka::rules_os_name();  // the system the documents' rules match
};

// The context of a real launch: the embedded documents and this machine's processor count.
LaunchContext launch_context(const DataLayout& layout);

// Describes one start of the game: a hand-off start waiting hidden when `preload_dir` (the
// marker folder) is given, a plain start otherwise. Sets `fullscreen` and
// `exclusiveFullscreen` to false in the game's options.txt once the Java program is found.
// The error is "the Java path in Options does not exist", "Java runtime missing, open
// Options and run Verify files", or a document's parser text.
Result<LaunchSpec> build_launch_spec(const Config& config, const LaunchIdentity& identity,
                                     const std::optional<std::filesystem::path>& preload_dir,
                                     const LaunchContext& context);

}  // namespace velka
