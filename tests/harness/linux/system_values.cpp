/*
 * Linux values for the system-dependent tests: a fixed table, error texts from the generic
 * category, and file names holding a raw byte, which Linux keeps as given since it stores names as
 * bytes.
 */
#include "harness/system_values.h"

#include <cerrno>
#include <string>
#include <system_error>

namespace velka::test {

const SystemValues& system_values() {
  static constexpr SystemValues values{
      .rules_os_name = "linux",
      .java_runtime_platform = "linux",
      .java_window_program = "bin/java",
      .java_console_program = "bin/java",
      .class_data_archive = "lib/server/classes.jsa",
      .class_path_separator = ':',
      .folder_opener_kept = true,
  };
  return values;
}

std::string reading_error_text(Obstacle obstacle) {
  switch (obstacle) {
    // Each obstacle maps to the errno a read meets: missing to ENOENT, a folder where a file is
    // wanted to EISDIR, a file where a folder is wanted to ENOTDIR; writes meet the same.
    case Obstacle::missing:
      return std::generic_category().message(ENOENT);
    case Obstacle::folder_in_the_way:
      return std::generic_category().message(EISDIR);
    case Obstacle::file_in_the_way:
      return std::generic_category().message(ENOTDIR);
  }
  return {};
}

std::string writing_error_text(Obstacle obstacle) {
  return reading_error_text(obstacle);
}

const std::optional<std::string>& posix_modes_unavailable_reason() {
  static const std::optional<std::string> none;
  return none;
}

std::filesystem::path path_with_ill_formed_unit(std::string_view before, std::string_view after) {
  return std::string(before) + "\xE9" + std::string(after);
}

const std::optional<std::string>& ill_formed_names_unavailable_reason() {
  static const std::optional<std::string> none;
  return none;
}

}  // namespace velka::test
