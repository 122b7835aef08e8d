#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/environment.h"
#include "main/cli_common.h"
#include "platform/process.h"

namespace velka {

// How long --handoff-test holds the hidden game: decimal digits with an optional leading
// "+", in seconds; 2 s for anything else, a missing value or one beyond 64 bits included.
// A hold beyond a century is a century.
std::chrono::seconds handoff_hold_time(const std::optional<std::string>& argument);

// Polls every 5 ms until `marker` is in `handoff_dir` (true), the game has ended ("game
// exited early: {}" with its exit status on standard error; false) or `limit` has passed
// (false, no message).
bool wait_for_marker(const std::filesystem::path& handoff_dir, std::string_view marker,
                     std::chrono::seconds limit, platform::ChildProcess& game,
                     const CliOutput& output);

// --dry-run: prints the command line a launch would run; nothing is started.
int run_dry_run_mode(const Environment& env, const CliOutput& output);

// --launch: starts the game and returns while it runs.
int run_launch_mode(const Environment& env, const CliOutput& output);

// --handoff-test [hold_s]: starts the game hidden, shows it after the hold time, times both
// steps and waits for the game's end.
int run_handoff_test_mode(const std::vector<std::string>& args, const Environment& env,
                          const CliOutput& output);

}  // namespace velka
