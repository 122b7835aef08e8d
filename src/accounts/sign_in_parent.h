#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "accounts/sign_in_result.h"
#include "platform/process.h"
#include "settings/data_home.h"
#include "settings/ui_language.h"
#include "util/result.h"

namespace velka {

// This executable with the single argument `--ms-login`, the launcher's environment and
// folder; the error is "could not find VelkaClient: {}" with the system's reason.
Result<platform::SpawnRequest> sign_in_command();

// A line for the window's status line.
struct SignInNotice {
  std::string text;
  bool is_error = false;
  bool operator==(const SignInNotice&) const = default;
};

// The window's sign-in and switch-account buttons: starts the sign-in process and keeps it
// in `sign_in_child`. Nothing happens (none) while a child is held or a token refresh
// runs. `command` is `sign_in_command()` but for tests.
std::optional<SignInNotice> open_signin_window(
    std::optional<platform::ChildProcess>& sign_in_child, bool account_job_busy,
    const DataLayout& layout, UiLanguage language,
    const Result<platform::SpawnRequest>& command = sign_in_command());

// The command line's sign-in: runs the process on the same terminal and waits for it.
struct SignInRun {
  int exit_code = -1;  // -1 when a signal ended it
  std::string text;    // login-result.txt, trimmed; empty when unreadable
};
// The error is the command's, or "could not open the sign in window: {}".
Result<SignInRun> run_sign_in_and_wait(
    const DataLayout& layout, const Result<platform::SpawnRequest>& command = sign_in_command());

}  // namespace velka
