#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// Reads the asset index text and makes one item per entry of its `objects` whose `hash` is a
// string, in the text's order: `objects/{first two}/{hash}` in the assets folder, verified
// by that hash and by the entry's `size`, copied from the official launcher's assets folder
// when one is given, else downloaded from `base_url`. A missing or non-object `objects` gives
// no items. A hash that is not 40 hexadecimal digits is refused, so no entry can name a path
// outside the folder. Text that is not JSON gives "asset index: " and the reader's error.
// The index is read as a stream of values, never built as a tree: it has thousands of
// entries, and every install reads it.
Result<std::vector<DownloadItem>> asset_object_items(
    std::string_view index_text, const DataLayout& layout,
    const std::optional<std::filesystem::path>& official_dir, std::string_view base_url);

// The "Assets" stage: reads and parses the asset index, then fetches its objects.
Status install_asset_objects(const DataLayout& layout,
                             const std::optional<std::filesystem::path>& official_dir,
                             std::string_view base_url, InstallProgress& progress, bool deep,
                             const FetchOptions& options);

}  // namespace velka
