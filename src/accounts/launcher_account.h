#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace velka {

// The signed-in account the official launcher left behind, so a player already signed in
// there need not sign in again.
struct LauncherAccount {
  std::string name;
  std::string id;               // profile id without dashes, letter case as stored
  std::string access_token;     // empty when the launcher stored none
  std::int64_t expires_at = 0;  // Unix seconds; 0 when missing or unreadable
};

// The most one of the official launcher's account files may hold; a real one holds a few
// kilobytes for each account. A larger file, or one that is no regular file, is passed over.
inline constexpr std::uint64_t max_launcher_accounts_file_bytes = 16 << 20;

// Reads the active account from the official launcher's folder (the Microsoft Store file
// first, then the plain one); none when there is no folder or neither file holds a usable
// account. Only ever reads that folder.
std::optional<LauncherAccount> read_launcher_account(
    const std::optional<std::filesystem::path>& official_dir);

}  // namespace velka
