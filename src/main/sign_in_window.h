#pragma once

#include <string_view>

#include "accounts/token_chain.h"
#include "settings/data_home.h"

namespace velka {

// The sign-in window process (`--ms-login`): shows the Microsoft sign-in page in a web
// view, catches the redirect to the desktop page, runs the token chain, stores the account
// and writes the one-line result to login-result.txt. Runs on the calling (main) thread and
// returns the exit code the process ends with: 0 signed in, 1 failed, 2 closed or refused.
int run_sign_in_window(const TokenChainContext& chain, const DataLayout& layout);

// Creates the logs folder and writes login-result.txt whole; failures are ignored.
void write_login_result(const DataLayout& layout, std::string_view line);

}  // namespace velka
