/*
 * Supplies Windows values and expected error texts for the tests. These include the names used for
 * the rules' OS and the Java runtime layout. They also include the messages reading and writing
 * give when a folder or a file stands in the way. Two probes, cached on first call, cover POSIX
 * modes and names holding an unpaired UTF-16 unit.
 */
#include "harness/system_values.h"

#include <cerrno>
#include <system_error>

#include "harness/temp_dir.h"
#include "platform/windows/wide_text.h"
#include "util/path_text.h"

namespace velka::test {

const SystemValues& system_values() {
  // Built at compile time and shared by every caller.
  static constexpr SystemValues values{
      .rules_os_name = "windows",
      .java_runtime_platform = "windows-x64",
      .java_window_program = "bin/javaw.exe",
      .java_console_program = "bin/java.exe",
      .class_data_archive = "bin/server/classes.jsa",
      .class_path_separator = ';',
      .folder_opener_kept = false,
  };
  return values;
}

// The C runtime turns the system's "access denied" for a folder opened as a file into EACCES.
// A file in the way of a folder is a path that is not there.
std::string reading_error_text(Obstacle obstacle) {
  return std::generic_category().message(obstacle == Obstacle::folder_in_the_way ? EACCES : ENOENT);
}

std::string writing_error_text(Obstacle obstacle) {
  // Writing goes through the system's own error texts, while reading uses the C runtime's.
  return platform::system_error_text(
      obstacle == Obstacle::folder_in_the_way ? ERROR_ACCESS_DENIED : ERROR_PATH_NOT_FOUND);
}

const std::optional<std::string>& posix_modes_unavailable_reason() {
  static const std::optional<std::string> reason =
      "Windows files carry no POSIX modes, only a read-only flag";
  return reason;
}

std::filesystem::path path_with_ill_formed_unit(std::string_view before, std::string_view after) {
  // 0xD800 is a high surrogate; with no low surrogate after it the name is not valid UTF-16 and
  // has no UTF-8 form.
  constexpr wchar_t lone_surrogate = 0xD800;
  return path_from_utf8(before).native() + lone_surrogate + path_from_utf8(after).native();
}

const std::optional<std::string>& ill_formed_names_unavailable_reason() {
  static const std::optional<std::string> reason = []() -> std::optional<std::string> {
    const TempDir probe;
    const std::filesystem::path folder = probe.path() / path_with_ill_formed_unit("a", "b");
    // The folder is made inside the probe's TempDir, which removes it when the lambda returns.
    if (::CreateDirectoryW(folder.c_str(), nullptr)) return std::nullopt;
    return "no folder can be named with a lone surrogate here (" + platform::last_error_text() +
           ")";
  }();
  return reason;
}

}  // namespace velka::test
