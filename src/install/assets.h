#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "install/asset_index_reader.h"
#include "install/fetcher.h"
#include "install/install_progress.h"
#include "settings/data_home.h"
#include "util/result.h"

namespace velka {

// The game publisher's asset object service; an object is at "/{first two}/{hash}" below it.
inline constexpr std::string_view kAssetObjectBase = "https://resources.download.minecraft.net";

// The asset index the installer reads: `assets/indexes/32.json`, the embedded document's id.
std::filesystem::path asset_index_path(const DataLayout& layout);

// `relative` below the official launcher's `assets` folder.
std::filesystem::path official_asset_path(const std::filesystem::path& official_dir,
                                          std::string_view relative);

// Whether `hash` is a SHA-1 written as 40 hexadecimal digits (either letter case): the only
// form that may become a path below `assets/objects`.
bool is_asset_hash(std::string_view hash);

// One item per entry (of `read_asset_index`) whose hash is a string, in their order:
// `objects/{first two}/{hash}` in the assets folder, verified by that hash and by the entry's
// size, copied from the official launcher's assets folder when one is given, else downloaded
// from `base_url`. Each path is made as one string: an index has thousands of entries.
std::vector<DownloadItem> asset_object_items(
    std::vector<AssetEntry> entries, const DataLayout& layout,
    const std::optional<std::filesystem::path>& official_dir, std::string_view base_url);

// The "Assets" stage: reads the asset index, then fetches its objects. Unless `deep`, the
// objects already in place are found first, on the fetch workers, and get no item at all:
// over a complete folder, making thousands of items would cost more than looking.
Status install_asset_objects(const DataLayout& layout,
                             const std::optional<std::filesystem::path>& official_dir,
                             std::string_view base_url, InstallProgress& progress, bool deep,
                             const FetchOptions& options);

}  // namespace velka
