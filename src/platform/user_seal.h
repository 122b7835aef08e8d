#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "util/result.h"

namespace velka::platform {

// Seals bytes so that only the current user on this machine can unseal them: a secret such
// as a refresh token can then be stored in a file without being readable from a copy of it.
// On Linux `key_folder` holds the user's key; production passes user_seal_key_folder().
// Windows keeps the user's key itself (DPAPI) and ignores it.
Result<std::string> seal_for_user(std::string_view plain, const std::filesystem::path& key_folder);
Result<std::string> unseal_for_user(std::string_view sealed,
                                    const std::filesystem::path& key_folder);

// ${XDG_DATA_HOME:-$HOME/.local/share}/velka-client on Linux; empty on Windows.
std::filesystem::path user_seal_key_folder();

}  // namespace velka::platform
