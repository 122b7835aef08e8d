#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <string_view>

#include "settings/config.h"
#include "settings/data_home.h"

namespace velka {

// The command line's exit codes.
namespace cli_exit {
inline constexpr int ok = 0;              // success, the usage text, every import outcome
inline constexpr int failed = 1;          // install, import or sign-in failure
inline constexpr int launch_failed = 2;   // identity, launch specification or spawn
inline constexpr int not_installed = 3;   // --launch before an install
inline constexpr int never_ready = 4;     // --handoff-test: no `ready` marker
inline constexpr int handoff_failed = 5;  // --handoff-test: the hand-off line was not written
inline constexpr int never_shown = 6;     // --handoff-test: no `shown` marker
}  // namespace cli_exit

// Where a mode prints: results to `out`, errors to `err`, one line each. Every line is
// flushed at once, so a script reading a pipe sees progress as it happens.
struct CliOutput {
  std::ostream& out;
  std::ostream& err;

  void result(std::string_view line) const;
  void error(std::string_view line) const;
};

// The settings as the window loads them: a blank player name is taken from the official
// launcher's sign-in.
LoadedSettings read_cli_settings(const DataLayout& layout,
                                 const std::optional<std::filesystem::path>& official_dir);

// The record alone, for the modes that never write the settings.
Config load_cli_settings(const DataLayout& layout,
                         const std::optional<std::filesystem::path>& official_dir);

}  // namespace velka
