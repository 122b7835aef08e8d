#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/process.h"

namespace velka {

// What login-result.txt says once the sign-in process has ended.
struct SignInResult {
  bool signed_in = false;
  std::string text;  // the player's name when signed in, else the error text
  bool operator==(const SignInResult&) const = default;
};

// The file's text, trimmed; empty when it cannot be read.
std::string read_login_text(const std::filesystem::path& file);

// Reads and trims the file: "ok " and a name is signed in, "error " and a text is that
// error, anything else (a missing file included) is "sign in window closed".
SignInResult read_login_result(const std::filesystem::path& file);

// The window's per-frame look at the child, never waiting: once it has ended, releases it
// and reads its result. None while it runs, when none is held, or when asking fails.
std::optional<SignInResult> poll_sign_in_child(std::optional<platform::ChildProcess>& sign_in_child,
                                               const std::filesystem::path& result_file);

}  // namespace velka
