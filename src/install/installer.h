#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "install/assets.h"
#include "install/fetcher.h"
#include "install/install_progress.h"
#include "install/java_runtime.h"
#include "install/library_rules.h"
#include "install/mod_table.h"
#include "install/version_documents.h"
#include "platform/platform_values.h"
#include "settings/config.h"
#include "settings/data_home.h"
#include "util/result.h"

namespace velka {

// Everything an install (and the install check) reads besides the settings: the data folder,
// the official launcher's folder, the documents, the service addresses, the mod table and
// the HTTP agent (in `fetch`). The window and the command line fill it from their
// environment; tests fill it with their own.
struct InstallContext {
  DataLayout layout;
  // Looked up once at the start of each install; none when there is no such folder.
  std::function<std::optional<std::filesystem::path>()> find_official_launcher_dir;
  std::string version_json{embedded_version_json_text()};
  std::string fabric_json{embedded_fabric_json_text()};
  std::string asset_object_base{kAssetObjectBase};
  std::string java_runtime_index_url = velka::java_runtime_index_url;
  std::string java_runtime_platform{platform::platform_values().java_runtime_platform};
  std::string os_name{rules_os_name()};  // what library rules match
  std::vector<ModEntry> mods = mod_table();
  FetchOptions fetch = {};
};

// Brings the data folder to a complete, playable state for `config`, stage by stage (the
// stage texts go to `progress`): folders, version documents, Java runtime, game jar and
// libraries, asset index and objects, mods, resource pack (after the first-run import of the
// player's options), then the one-time tuning. `deep` also compares files already present by
// SHA-1. A file that already holds what the install would write is left as it is, so an
// install over a complete folder changes nothing; the batches share one set of fetch workers.
// What the stages only read (the files already in place, the asset index) is looked at ahead
// of them on threads of its own, from the start of the install.
// Stops at the first error and returns it; nothing already done is undone. While it runs it
// owns the data folder: an install of the same folder started meanwhile, in this process or
// another, fails at once with "the data folder {} is being installed by another launcher
// window or command line".
Status run_install(Config config, InstallProgress& progress, bool deep,
                   const InstallContext& context);

}  // namespace velka
