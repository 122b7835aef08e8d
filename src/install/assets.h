#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "install/asset_index_reader.h"
#include "install/checks_ahead.h"
#include "install/fetcher.h"
#include "install/install_progress.h"
#include "platform/file_status.h"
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

// What the "Assets" stage reads and checks before it fetches: the asset index read, then the
// in-place check of each object, all queued on the install's `ChecksAhead` as soon as the run
// starts. Only read: it holds for the stage as long as nothing wrote the index in between.
// Must outlive the `ChecksAhead` it was queued on.
struct AssetsAhead {
  std::shared_ptr<ChecksAhead::List> reading;  // the one task that reads the index
  Status read;                                 // the index's reading or parsing error
  // Unless deep: the index entries, and the presence tests of their objects below the
  // objects folder, queued in runs of consecutive entries while the index is still being
  // read (an entry without a string hash never passes).
  struct Presence;
  std::vector<AssetEntry> entries;
  std::vector<Presence> presence;
  std::shared_ptr<const platform::OpenFolder> objects;
  // When deep: the whole batch, checked by SHA-1.
  CheckedBatch batch;
};

// An index entry as the presence test of its object needs it, copied from the entry:
// "{first two of hash}/{hash}" below the objects folder (none without a string hash) and the
// size.
struct ObjectToCheck {
  std::optional<std::array<char, 44>> place;
  std::optional<std::uint64_t> size;
  bool made_from(const AssetEntry& entry) const;
};

// One run of presence tests: the entries from `first` on, one per object.
struct AssetsAhead::Presence {
  std::size_t first = 0;
  std::shared_ptr<const std::vector<ObjectToCheck>> objects;
  std::shared_ptr<ChecksAhead::List> checks;
};

// Queues on `checks` the reading of the asset index and then the checks of its objects.
void check_asset_objects_ahead(AssetsAhead& ahead, ChecksAhead& checks, const DataLayout& layout,
                               const std::optional<std::filesystem::path>& official_dir,
                               std::string_view base_url, bool deep);

// Waits until the index is read and its checks queued; false when cancelled.
bool wait_for_asset_index(AssetsAhead& ahead, ChecksAhead& checks);

// For an index written since `check_asset_objects_ahead`: once everything queued for `ahead`
// has run, queues it all again.
void check_asset_objects_again(AssetsAhead& ahead, ChecksAhead& checks, const DataLayout& layout,
                               const std::optional<std::filesystem::path>& official_dir,
                               std::string_view base_url, bool deep);

// The "Assets" stage once `check_asset_objects_ahead` was queued: the reading's error, if any;
// else the objects that failed their check are fetched, and those that passed count as in
// place: over a complete folder no item is made at all.
Status fetch_asset_objects(AssetsAhead& ahead, ChecksAhead& checks, const DataLayout& layout,
                           const std::optional<std::filesystem::path>& official_dir,
                           std::string_view base_url, InstallProgress& progress, bool deep,
                           const FetchOptions& options);

// The "Assets" stage on its own: reads the asset index, then fetches its objects.
Status install_asset_objects(const DataLayout& layout,
                             const std::optional<std::filesystem::path>& official_dir,
                             std::string_view base_url, InstallProgress& progress, bool deep,
                             const FetchOptions& options);

}  // namespace velka
