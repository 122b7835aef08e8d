#include "accounts/launcher_account.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <utility>

#include "platform/regular_file.h"
#include "util/json_document.h"
#include "util/rfc3339.h"

namespace velka {
namespace {

using nlohmann::json;

// In this order: when both files hold an account, the Store edition's is the one taken.
constexpr const char* kAccountFiles[] = {"launcher_accounts_microsoft_store.json",
                                         "launcher_accounts.json"};

// Invalid UTF-8 needs no separate check: the parser rejects it.
std::optional<json> read_json_file(const std::filesystem::path& path) {
  const auto text = platform::read_regular_file(path, max_launcher_accounts_file_bytes);
  if (!text) return std::nullopt;
  Result<json> parsed = parse_json(*text);
  if (!parsed) return std::nullopt;
  return std::move(*parsed);
}

// The entry named by `activeAccountLocalId`, else the one with the smallest key; the
// object's keys are kept in a std::map of std::string, which orders them byte by byte.
const json* pick_entry(const json& root) {
  if (!root.is_object()) return nullptr;
  const auto accounts = root.find("accounts");
  if (accounts == root.end() || !accounts->is_object() || accounts->empty()) return nullptr;
  const auto active = root.find("activeAccountLocalId");
  if (active != root.end() && active->is_string()) {
    const auto named = accounts->find(active->get_ref<const std::string&>());
    if (named != accounts->end()) return &*named;
  }
  return &accounts->front();
}

std::string without_dashes(std::string text) {
  std::erase(text, '-');
  return text;
}

// A string member, or none when it is missing or of another type.
std::optional<std::string> string_member(const json& object, const char* key) {
  const auto found = object.find(key);
  if (found == object.end() || !found->is_string()) return std::nullopt;
  return found->get<std::string>();
}

std::optional<LauncherAccount> account_from_entry(const json& entry) {
  if (!entry.is_object()) return std::nullopt;
  const auto profile = entry.find("minecraftProfile");
  if (profile == entry.end() || !profile->is_object()) return std::nullopt;
  auto name = string_member(*profile, "name");
  const auto id = string_member(*profile, "id");
  if (!name || !id) return std::nullopt;

  const auto expiry = string_member(entry, "accessTokenExpiresAt");
  return LauncherAccount{
      .name = std::move(*name),
      .id = without_dashes(*id),
      .access_token = string_member(entry, "accessToken").value_or(""),
      .expires_at = expiry ? parse_rfc3339(*expiry).value_or(0) : 0,
  };
}

std::optional<LauncherAccount> account_from_file(const std::filesystem::path& path) {
  const auto root = read_json_file(path);
  if (!root) return std::nullopt;
  const json* entry = pick_entry(*root);
  if (!entry) return std::nullopt;
  return account_from_entry(*entry);
}

}  // namespace

std::optional<LauncherAccount> read_launcher_account(
    const std::optional<std::filesystem::path>& official_dir) {
  if (!official_dir) return std::nullopt;
  for (const char* file_name : kAccountFiles) {
    if (auto account = account_from_file(*official_dir / file_name)) return account;
  }
  return std::nullopt;
}

}  // namespace velka
