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

// The keys of the entries `pick_entry` may take: the active one and the smallest.
struct EntryKeys {
  std::optional<std::string> active;
  std::optional<std::string> smallest;
};

// Read first, so that the tree read next holds only those two entries, whatever the order
// of the members and however many accounts the file lists.
std::optional<EntryKeys> entry_keys(std::string_view text) {
  std::optional<std::string> smallest;
  const JsonShape accounts{.member = [&smallest](const std::string& key) -> const JsonShape* {
                             if (!smallest || key < *smallest) smallest = key;
                             return nullptr;
                           },
                           .element = {}};
  // A later "accounts" member replaces an earlier one, as it does in the tree.
  const JsonShape root{.member = [&](const std::string& key) -> const JsonShape* {
                         if (key == "accounts") {
                           smallest.reset();
                           return &accounts;
                         }
                         return key == "activeAccountLocalId" ? &json_scalar() : nullptr;
                       },
                       .element = {}};
  const Result<json> outline = parse_json_kept(text, root);
  if (!outline) return std::nullopt;
  const auto active = outline->is_object() ? outline->find("activeAccountLocalId") : outline->end();
  if (active == outline->end() || !active->is_string()) return EntryKeys{std::nullopt, smallest};
  return EntryKeys{active->get<std::string>(), smallest};
}

// What `account_from_entry` reads of an entry.
const JsonShape& entry_shape() {
  static const JsonShape profile = json_members({{"name", &json_scalar()}, {"id", &json_scalar()}});
  static const JsonShape entry = json_members({{"minecraftProfile", &profile},
                                               {"accessToken", &json_scalar()},
                                               {"accessTokenExpiresAt", &json_scalar()}});
  return entry;
}

// The file's tree with only what `pick_entry` and `account_from_entry` read. Invalid UTF-8
// needs no separate check: the parser rejects it.
std::optional<json> read_json_file(const std::filesystem::path& path) {
  const auto text = platform::read_regular_file(path, max_launcher_accounts_file_bytes);
  if (!text) return std::nullopt;
  const std::optional<EntryKeys> keys = entry_keys(*text);
  if (!keys) return std::nullopt;
  const JsonShape accounts{.member = [&keys](const std::string& key) -> const JsonShape* {
                             return key == keys->active || key == keys->smallest ? &entry_shape()
                                                                                 : nullptr;
                           },
                           .element = {}};
  const JsonShape root =
      json_members({{"activeAccountLocalId", &json_scalar()}, {"accounts", &accounts}});
  Result<json> parsed = parse_json_kept(*text, root);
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
