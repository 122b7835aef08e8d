#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <span>

#include "install/fetcher.h"
#include "install/install_progress.h"
#include "install/mod_table.h"
#include "settings/config.h"
#include "util/result.h"

namespace velka {

// Where the mods step works and what it installs; production uses the data folder's
// mods/ and the fixed table.
struct ModsContext {
  std::filesystem::path mods_dir;
  std::span<const ModEntry> table = mod_table();
  FetchOptions fetch = {};
};

struct ModsFolderAhead;

// What the mods stage reads, queued on `checks` ahead of the stage: its batch, the switched-on
// mods, with their in-place checks (none when a file name is refused), then the reading of
// what else the folder holds: stale versions, and the companion mods' bytes.
struct ModsAhead {
  CheckedBatch batch;
  std::shared_ptr<ChecksAhead::List> reading;
  std::shared_ptr<ModsFolderAhead> folder;
};
ModsAhead check_mods_ahead(ChecksAhead& checks, const Config& config, bool deep,
                           const ModsContext& context);

// `install_mods` with what `check_mods_ahead` queued.
Status install_mods(const Config& config, ModsAhead ahead, ChecksAhead& checks,
                    InstallProgress& progress, bool deep, const ModsContext& context);

// Brings mods/ to the state `config` asks for: removes the table's switched-off jars,
// fetches the switched-on ones verified (by content too when `deep`), prunes stale
// versions of the companion mods and of the aliased table mods, and writes the companion
// mods whose bytes differ. Files no rule names are left alone. A table file name that is
// not a plain name inside mods/ is refused before anything changes.
Status install_mods(const Config& config, InstallProgress& progress, bool deep,
                    const ModsContext& context);

// True when `path` is a regular file (not a symbolic link) holding exactly `bytes`.
bool file_equals_bytes(const std::filesystem::path& path, std::span<const unsigned char> bytes);

// Both companion mods are in `mods_dir` with the embedded bytes.
bool embedded_jars_present(const std::filesystem::path& mods_dir);

}  // namespace velka
