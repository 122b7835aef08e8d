#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <variant>

#include "settings/data_home.h"
#include "util/clock.h"
#include "util/result.h"

namespace velka {

// The accounts of the labelled source are now in the data folder.
struct Imported {
  std::string label;
};

// No source has accounts.
struct NothingFound {};

// The labelled source would be imported, but the data folder already has accounts and
// replacing was not asked for; nothing was changed.
struct WouldReplace {
  std::string label;
};

using ImportOutcome = std::variant<Imported, NothingFound, WouldReplace>;

// Where the import looks and writes, and the clock that names backups.
struct SwitcherImportContext {
  std::filesystem::path data_dir;
  // The official launcher's game folder; none when it has none.
  std::optional<std::filesystem::path> official_dir;
  // The folder holding `ModrinthApp` and `com.modrinth.theseus`; none when unknown.
  std::optional<std::filesystem::path> modrinth_base_dir;
  // Whole Unix seconds, 0 before 1970.
  std::function<std::int64_t()> unix_seconds;
};

// The places of `env` around `data_dir`: the official launcher's folder and Modrinth App
// profiles under ${XDG_DATA_HOME:-$HOME/.local/share}; backups are named by `clock`.
SwitcherImportContext switcher_import_context(const EnvLookup& env, std::filesystem::path data_dir,
                                              const Clock& clock);

// Copies the most recently used account-switcher folder of the official launcher or a
// Modrinth App profile into the data folder. Accounts already there are moved to a backup
// folder when `replace` is true, and left alone (WouldReplace) when it is false. Blocks
// while it copies.
Result<ImportOutcome> import_switcher_accounts(bool replace, const SwitcherImportContext& context);

// The outcome as the command line prints it: Imported("label"), NothingFound or
// WouldReplace("label"), the label quoted and escaped as a debug text.
std::string debug_text(const ImportOutcome& outcome);

// True when a regular file lies in `folder` at any depth. Links to files count; links to
// folders are not searched, so a link cycle cannot trap the search.
bool dir_has_files(const std::filesystem::path& folder);

// The newest of `start` and the last-write times of the entries directly in `folder`;
// entries that cannot be read are left out.
std::filesystem::file_time_type newest_mtime(std::filesystem::file_time_type start,
                                             const std::filesystem::path& folder);

// Copies the tree below `source` into `target`, creating it and its missing parents.
// Folders are copied by recursion, everything else (links included) as the file it names;
// writes never go through a link at the target. The first failure ends the copy.
Status copy_dir_recursive(const std::filesystem::path& source, const std::filesystem::path& target);

}  // namespace velka
