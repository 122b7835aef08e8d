/*
 * Puts a Java runtime into the data folder's runtime folder and reads facts about one.
 * `install_java_runtime` keeps a runtime whose window program is already present. Otherwise it
 * copies the official launcher's runtime, trying two candidate folders in turn, and falls back to
 * the download only when no candidate leaves the program in place. Copies go file by file in
 * `runtime_copy_order`, so the window program, whose presence is the test for "complete", arrives
 * last. The class data archive is then made once by running the console program, and
 * `java_version` reads the runtime's `release` file.
 */
#include "install/java_runtime.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <system_error>

#include "install/java_runtime_download.h"
#include "platform/file_status.h"
#include "platform/platform_values.h"
#include "platform/process.h"
#include "platform/regular_file.h"

namespace velka {
namespace {

namespace fs = std::filesystem;

// The most a runtime's `release` file may hold; a real one holds about a kilobyte. A larger
// file, or one that is no regular file, gives no version.
constexpr std::uint64_t max_release_file_bytes = 1 << 20;

// Where the runtime keeps the archive differs by system: beside the JVM library.
fs::path class_data_archive_path(const fs::path& runtime_dir) {
  // Only the presence of this file is checked, so an archive left half written by an earlier run
  // counts as made.
  return runtime_dir / platform::platform_values().class_data_archive;
}

// Where the official launcher keeps the same runtime, in the order they are tried.
std::array<fs::path, 2> copy_candidates(const fs::path& official_launcher_dir) {
  // With the official folder O and platform P, the candidates are O/runtime/java-runtime-epsilon/P
  // and then the same path with java-runtime-epsilon appended once more.
  const fs::path platform_dir = official_launcher_dir / "runtime" / java_runtime_component /
                                platform::platform_values().java_runtime_platform;
  return {platform_dir, platform_dir / java_runtime_component};
}

// A link is never a folder here, even when it points at one, so `collect_files` lists it as a file
// instead of walking into it; a status error also counts as not a folder.
bool is_real_folder(const fs::directory_entry& entry) {
  std::error_code error;
  return !platform::is_link(entry.path()) && entry.is_directory(error) && !error;
}

// Depth first: a subfolder's files are appended where the subfolder is met in listing order. The
// loop ends at the first iteration error, so a folder that cannot be opened adds nothing, and one
// that fails partway adds what was read up to then.
void collect_files(const fs::path& folder, std::vector<fs::path>& files) {
  std::error_code error;
  for (fs::directory_iterator it(folder, error); !error && it != fs::directory_iterator();
       it.increment(error)) {
    if (is_real_folder(*it)) {
      collect_files(it->path(), files);
    } else {
      files.push_back(it->path());
    }
  }
}

// None when the size cannot be read, for example for a missing file; `is_present` then decides
// without a length.
std::optional<std::uint64_t> length_of(const fs::path& file) {
  std::error_code error;
  const std::uintmax_t length = fs::file_size(file, error);
  if (error) return std::nullopt;
  return length;
}

// One file of the copy: kept when the destination already has the source's length (or
// the source's length is unknown), else copied with its mode.
Status copy_runtime_file(const fs::path& source, const fs::path& destination,
                         InstallProgress& progress) {
  const std::optional<std::uint64_t> length = length_of(source);
  if (!is_present(destination, length)) {
    const Result<std::uint64_t> copied =
        copy_local_source(source, destination, length, std::nullopt);
    if (!copied) return copied.failure();
    // Only copied bytes count toward `bytes_written`; a kept file still advances `done`, so `done`
    // reaches `total` either way.
    progress.bytes_written += *copied;
  }
  ++progress.done;
  return {};
}

Status copy_runtime(const fs::path& candidate, InstallProgress& progress,
                    const fs::path& runtime_dir) {
  const std::vector<fs::path> files = runtime_copy_order(candidate);
  // The counters restart for each candidate, and `total` counts files, not bytes.
  progress.done = 0;
  progress.total = files.size();
  for (const fs::path& source : files) {
    // Cancel is checked between files; the files already copied stay, and the window program is
    // among them only when every other file was copied.
    if (progress.cancel) return fail("cancelled");
    // Each file keeps its place relative to the candidate, e.g. candidate/bin/java goes to
    // runtime_dir/bin/java.
    const fs::path destination = runtime_dir / source.lexically_relative(candidate);
    if (Status copied = copy_runtime_file(source, destination, progress); !copied) return copied;
  }
  return {};
}

// True once a candidate has been copied into place; an error ends the whole step.
Result<bool> copy_official_runtime(InstallProgress& progress, const JavaRuntimeContext& context) {
  // A missing or non-folder official launcher folder is `false`, not an error, so the caller moves
  // on to the download.
  if (!context.official_launcher_dir) return false;
  std::error_code error;
  if (!fs::is_directory(*context.official_launcher_dir, error)) return false;
  for (const fs::path& candidate : copy_candidates(*context.official_launcher_dir)) {
    // A candidate without its own window program is skipped without copying anything.
    if (!is_present(javaw_path(candidate), std::nullopt)) continue;
    if (Status copied = copy_runtime(candidate, progress, context.runtime_dir); !copied) {
      return copied.failure();
    }
    // If the program is still absent, the next candidate is tried over the same runtime folder,
    // and the files already copied stay there.
    if (is_present(javaw_path(context.runtime_dir), std::nullopt)) return true;
  }
  return false;
}

// Quotes are stripped from each end separately and in any number, so "\"17\"" gives 17 and a lone
// quote gives an empty value.
std::string_view without_surrounding_quotes(std::string_view value) {
  while (!value.empty() && value.front() == '"') value.remove_prefix(1);
  while (!value.empty() && value.back() == '"') value.remove_suffix(1);
  return value;
}

}  // namespace

std::filesystem::path javaw_path(const std::filesystem::path& runtime_dir) {
  return runtime_dir / platform::platform_values().java_window_program;
}

std::filesystem::path java_console_path(const std::filesystem::path& runtime_dir) {
  return runtime_dir / platform::platform_values().java_console_program;
}

Status install_java_runtime(InstallProgress& progress, const JavaRuntimeContext& context) {
  // A runtime is never replaced once its window program exists, even if other files are missing.
  if (!is_present(javaw_path(context.runtime_dir), std::nullopt)) {
    progress.set_stage("Java runtime");
    const Result<bool> copied = copy_official_runtime(progress, context);
    if (!copied) return copied.failure();
    if (!*copied) {
      if (Status downloaded = download_java_runtime(progress, context); !downloaded) {
        return downloaded;
      }
    }
  }
  // Runs whether or not the runtime was just installed, so an archive missing from an existing
  // runtime is made on a later install.
  ensure_class_data_archive(progress, context.runtime_dir);
  return {};
}

void ensure_class_data_archive(InstallProgress& progress,
                               const std::filesystem::path& runtime_dir) {
  // Nothing is done without the console program, since there is nothing to run.
  if (is_present(class_data_archive_path(runtime_dir), std::nullopt)) return;
  const fs::path java = java_console_path(runtime_dir);
  if (!is_present(java, std::nullopt)) return;
  progress.set_stage("Java class data archive");
  Result<platform::ChildProcess> child =
      platform::spawn_process({.program = java, .args = {"-Xshare:dump"}});
  // Blocks the install until the dump ends; a failure to start and the exit status are both
  // dropped.
  if (child) (void)child->wait();
}

std::optional<std::string> java_version(const std::filesystem::path& runtime_dir) {
  // The read is capped at `max_release_file_bytes`.
  const std::optional<std::string> release =
      platform::read_regular_file(runtime_dir / "release", max_release_file_bytes);
  if (!release) return std::nullopt;
  constexpr std::string_view key = "JAVA_VERSION=";
  std::string_view rest = *release;
  // The first line that starts exactly with the key wins; a key with leading spaces does not
  // match.
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    // Drops the carriage return of a CRLF line, so JAVA_VERSION="17.0.8" followed by CRLF gives
    // 17.0.8.
    if (end != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
    if (line.starts_with(key))
      return std::string(without_surrounding_quotes(line.substr(key.size())));
  }
  return std::nullopt;
}

std::vector<std::filesystem::path> list_files_recursive(const std::filesystem::path& folder) {
  std::vector<fs::path> files;
  collect_files(folder, files);
  return files;
}

std::vector<std::filesystem::path> runtime_copy_order(const std::filesystem::path& runtime) {
  std::vector<fs::path> files = list_files_recursive(runtime);
  const fs::path java = javaw_path(runtime);
  // The partition is stable, so every other file keeps its listing order; a runtime without the
  // program keeps the order unchanged.
  std::stable_partition(files.begin(), files.end(),
                        [&java](const fs::path& file) { return file != java; });
  return files;
}

}  // namespace velka
