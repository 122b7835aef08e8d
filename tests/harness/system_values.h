#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace velka::test {

// The names the launcher is expected to use on the system this build is for, written down
// here apart from the platform layer, so that a test compares the launcher with a statement
// of its own rather than with the values it reads itself.
struct SystemValues {
  std::string_view rules_os_name;          // the `os` name that library rules match
  std::string_view java_runtime_platform;  // the runtime index's key
  std::string_view java_window_program;    // below a runtime folder, `/` between names
  std::string_view java_console_program;   // below a runtime folder: what dumps class data
  std::string_view class_data_archive;     // below a runtime folder: the dumped class data
  char class_path_separator;
  // Whether a started folder opener is kept until it is collected (a child to reap on
  // Linux); Windows starts explorer.exe and closes its handles at once.
  bool folder_opener_kept;
};

const SystemValues& system_values();

inline bool built_for_windows() {
  return system_values().rules_os_name == "windows";
}

// A path of UTF-8 text around one unit that no well-formed name holds: a Latin-1 byte on
// Linux (é, as an old system wrote it), a lone surrogate on Windows. Both show as U+FFFD.
std::filesystem::path path_with_ill_formed_unit(std::string_view before, std::string_view after);

// Why no file or folder can be given such a name on this system (wine keeps its files under
// UTF-8 names, which hold no lone surrogate); none where one can. Found out once, by trying.
const std::optional<std::string>& ill_formed_names_unavailable_reason();

// What stands where the launcher reads or writes a file.
enum class Obstacle {
  missing,            // nothing: the file, or the folder it goes in, is not there
  folder_in_the_way,  // a folder by the file's name
  file_in_the_way,    // a file by the name of a folder the path goes through
};

// The system's own text for an obstacle, as the launcher passes it on: the C library's text
// for the error number on Linux. On Windows the C runtime's text when reading (the launcher
// reads through the C runtime) and the system's message (FormatMessage) when writing a
// file in place (through the platform layer). Found at run time.
std::string reading_error_text(Obstacle obstacle);
std::string writing_error_text(Obstacle obstacle);

// Why files on this system carry no POSIX modes (Windows keeps a read-only flag alone);
// none on Linux.
const std::optional<std::string>& posix_modes_unavailable_reason();

// For a table case, or a part of a test, that needs what `reason` says is missing: true,
// after saying so on standard output, so the caller leaves it out.
bool case_left_out(std::string_view name, const std::optional<std::string>& reason);

}  // namespace velka::test

// Skips the running test, saying why, when `reason` (an optional text) holds one.
#define VELKA_SKIP_WHEN(reason)            \
  do {                                     \
    if (const auto& why = (reason); why) { \
      GTEST_SKIP() << *why;                \
    }                                      \
  } while (false)

#define VELKA_SKIP_WITHOUT_POSIX_MODES() \
  VELKA_SKIP_WHEN(::velka::test::posix_modes_unavailable_reason())
