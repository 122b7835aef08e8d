#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "install/fetcher.h"
#include "install/install_progress.h"
#include "platform/platform_values.h"
#include "util/result.h"

namespace velka {

inline constexpr char java_runtime_index_url[] =
    "https://piston-meta.mojang.com/v1/products/java-runtime/"
    "2ec0cc96c44e5a76b9c8b7c39df7210883d12871/all.json";
inline constexpr char java_runtime_component[] = "java-runtime-epsilon";

// Where the runtime step reads from and writes to. The defaults are the real ones; the
// installer fills in the folders.
struct JavaRuntimeContext {
  std::filesystem::path runtime_dir;  // `runtime/jre` below the data folder
  std::optional<std::filesystem::path> official_launcher_dir;  // looked up once per install
  std::string index_url = java_runtime_index_url;
  // the runtime index's key for this system
  std::string platform{platform::platform_values().java_runtime_platform};
  FetchOptions fetch;  // also gives the agent for the index and the manifest
};

// The program the game runs on: `bin/java` in the runtime (`bin\javaw.exe` on Windows).
std::filesystem::path javaw_path(const std::filesystem::path& runtime_dir);

// The program the class-data archive step runs: `bin/java` (`bin\java.exe` on Windows).
std::filesystem::path java_console_path(const std::filesystem::path& runtime_dir);

// Makes sure the runtime is in place: kept as it is once its `bin/java` is present, else
// copied from the official launcher's runtime, else downloaded; then makes sure of the
// class-data archive. Sets the stage texts "Java runtime", "Java runtime download" and
// "Java class data archive" as it goes.
Status install_java_runtime(InstallProgress& progress, const JavaRuntimeContext& context);

// Runs `bin/java -Xshare:dump` once when the runtime has no `lib/server/classes.jsa`
// (`bin\server\classes.jsa` on Windows), and waits for it; whether it starts or succeeds
// does not matter.
void ensure_class_data_archive(InstallProgress& progress, const std::filesystem::path& runtime_dir);

// The JAVA_VERSION value of the runtime's `release` file without its surrounding quotes;
// none when the file cannot be read or has no such line.
std::optional<std::string> java_version(const std::filesystem::path& runtime_dir);

// Every non-folder entry below `folder`, depth first in listing order. Links are entries,
// never followed into; a folder that cannot be read adds nothing.
std::vector<std::filesystem::path> list_files_recursive(const std::filesystem::path& folder);

// The files of a runtime folder in the order they are copied: `bin/java` last, so that a
// copy cut short never leaves a runtime that looks complete.
std::vector<std::filesystem::path> runtime_copy_order(const std::filesystem::path& runtime);

}  // namespace velka
