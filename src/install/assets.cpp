#include "install/assets.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <functional>

#include "platform/regular_file.h"
#include "util/path_text.h"

namespace velka {
namespace {

namespace fs = std::filesystem;

// Far above any real index, which holds a few hundred kilobytes.
constexpr std::uint64_t max_asset_index_bytes = 64 << 20;

// The whole file as text, or why not, naming it.
Result<std::string> read_text(const fs::path& path) {
  platform::FileRead read = platform::read_bounded_file(path, max_asset_index_bytes);
  if (!read.bytes) return platform::unread_file_error(path, read.unread, max_asset_index_bytes);
  return std::move(*read.bytes);
}

// Looked up by table: an index has thousands of hashes of 40 digits each.
constexpr std::array<bool, 256> hex_digits = [] {
  std::array<bool, 256> digits{};
  for (const char c : std::string_view("0123456789abcdefABCDEF")) {
    digits[static_cast<unsigned char>(c)] = true;
  }
  return digits;
}();

// "{start}/{first two of hash}/{hash}", made as one string: an index has thousands of
// entries, and a path joined part by part costs an allocation per part.
std::string below(std::string_view start, std::string_view hash) {
  std::string joined;
  joined.reserve(start.size() + hash.size() + 4);
  joined.assign(start).append("/").append(hash.substr(0, 2)).append("/").append(hash);
  return joined;
}

std::string objects_folder(const DataLayout& layout) {
  return path_utf8(layout.assets_dir() / "objects");
}

ObjectToCheck object_to_check(const AssetEntry& entry) {
  ObjectToCheck object{.place = std::nullopt, .size = entry.size};
  if (entry.hash) {
    const AssetHash& hash = *entry.hash;
    std::array<char, 44>& place = object.place.emplace();
    place[0] = hash[0];
    place[1] = hash[1];
    place[2] = '/';
    place[3 + hash_text(hash).copy(place.data() + 3, hash.size())] = 0;
  }
  return object;
}

// Queues the presence tests of the entries from `first` on, each a metadata lookup below the
// objects folder held open.
void check_entries_from(AssetsAhead& ahead, ChecksAhead& checks,
                        std::span<const AssetEntry> entries, std::size_t first) {
  auto objects = std::make_shared<std::vector<ObjectToCheck>>();
  objects->reserve(entries.size() - first);
  for (const AssetEntry& entry : entries.subspan(first)) objects->push_back(object_to_check(entry));
  auto list = checks.add(
      objects->size(),
      [objects, folder = ahead.objects](std::size_t index) {
        const ObjectToCheck& object = (*objects)[index];
        if (!object.place) return false;
        const std::optional<std::uint64_t> length =
            folder->regular_file_length(object.place->data());
        return length && (!object.size || *length == *object.size);
      },
      {}, ChecksAhead::presence_claim);
  ahead.presence.push_back(
      {.first = first, .objects = std::move(objects), .checks = std::move(list)});
}

// Whether the tests queued while the index was read are those of the entries it gave.
bool queued_for(const AssetsAhead& ahead) {
  return std::ranges::all_of(ahead.presence, [&ahead](const AssetsAhead::Presence& run) {
    const std::vector<ObjectToCheck>& objects = *run.objects;
    return run.first + objects.size() <= ahead.entries.size() &&
           std::equal(objects.begin(), objects.end(), ahead.entries.begin() + run.first,
                      [](const ObjectToCheck& object, const AssetEntry& entry) {
                        return object.made_from(entry);
                      });
  });
}

// Unless deep: the entries' tests are queued while the index is still being read, and those
// of the rest once it is read; when the entries read turn out others, all of them again.
Status read_and_check_entries(AssetsAhead& ahead, ChecksAhead& checks, const DataLayout& layout,
                              std::string_view text) {
  ahead.objects = std::make_shared<const platform::OpenFolder>(layout.assets_dir() / "objects");
  std::size_t queued = 0;
  Result<std::vector<AssetEntry>> entries =
      read_asset_index(text, [&](std::span<const AssetEntry> so_far) {
        if (so_far.size() <= queued) return;
        check_entries_from(ahead, checks, so_far, queued);
        queued = so_far.size();
      });
  if (!entries) return entries.failure();
  ahead.entries = std::move(*entries);
  if (!queued_for(ahead)) {
    ahead.presence.clear();  // left to run: what they look at is theirs
    queued = 0;
  }
  check_entries_from(ahead, checks, ahead.entries, queued);
  return {};
}

// The reading task: its outcome, and the checks it queues, go into `ahead`.
void read_and_check(AssetsAhead& ahead, ChecksAhead& checks, const DataLayout& layout,
                    const std::optional<fs::path>& official_dir, std::string_view base_url,
                    bool deep) {
  const Result<std::string> text = read_text(asset_index_path(layout));
  if (!text) {
    ahead.read = text.failure();
    return;
  }
  if (!deep) {
    ahead.read = read_and_check_entries(ahead, checks, layout, *text);
    return;
  }
  Result<std::vector<AssetEntry>> entries = read_asset_index(*text);
  if (!entries) {
    ahead.read = entries.failure();
  } else {
    ahead.batch = check_ahead(
        checks, asset_object_items(std::move(*entries), layout, official_dir, base_url), true);
  }
}

// Unless deep: the entries whose check failed become the batch, those that passed count as
// in place.
Status fetch_unchecked_entries(AssetsAhead& ahead, ChecksAhead& checks, const DataLayout& layout,
                               const std::optional<fs::path>& official_dir,
                               std::string_view base_url, InstallProgress& progress,
                               const FetchOptions& options) {
  std::size_t passed = 0;
  std::vector<AssetEntry> failed;
  for (const AssetsAhead::Presence& run : ahead.presence) {
    std::atomic<std::size_t> passed_in_run = 0;
    if (!checks.wait(*run.checks, passed_in_run)) return fail("cancelled");
    for (std::size_t i = 0; i < run.objects->size(); ++i) {
      if (!run.checks->passed(i)) failed.push_back(std::move(ahead.entries[run.first + i]));
    }
    passed += passed_in_run;
  }
  return fetch_all(asset_object_items(std::move(failed), layout, official_dir, base_url), progress,
                   false, options, passed);
}

}  // namespace

std::filesystem::path asset_index_path(const DataLayout& layout) {
  return layout.assets_dir() / "indexes" / "32.json";
}

std::filesystem::path official_asset_path(const std::filesystem::path& official_dir,
                                          std::string_view relative) {
  return official_dir / "assets" / relative;
}

bool ObjectToCheck::made_from(const AssetEntry& entry) const {
  if (size != entry.size || place.has_value() != entry.hash.has_value()) return false;
  return !place || std::string_view(place->data() + 3) == hash_text(*entry.hash);
}

// Every digit looked up, without stopping at the first that fails: nearly every hash passes,
// and a loop without a branch per digit is the faster one.
bool is_asset_hash(std::string_view hash) {
  if (hash.size() != 40) return false;
  bool hexadecimal = true;
  for (const char c : hash) hexadecimal &= hex_digits[static_cast<unsigned char>(c)];
  return hexadecimal;
}

std::vector<DownloadItem> asset_object_items(
    std::vector<AssetEntry> entries, const DataLayout& layout,
    const std::optional<std::filesystem::path>& official_dir, std::string_view base_url) {
  const std::string objects = objects_folder(layout);
  const std::optional<std::string> official_objects =
      official_dir ? std::optional(path_utf8(official_asset_path(*official_dir, "objects")))
                   : std::nullopt;
  std::vector<DownloadItem> items;
  items.reserve(entries.size());
  for (AssetEntry& entry : entries) {
    if (!entry.hash) continue;
    const std::string_view hash = hash_text(*entry.hash);
    DownloadItem item{.size = entry.size,
                      .path = path_from_utf8(below(objects, hash)),
                      .sha1 = std::nullopt,
                      .copy_from = std::nullopt,
                      .url = below(base_url, hash)};
    if (official_objects) item.copy_from = path_from_utf8(below(*official_objects, hash));
    item.sha1 = std::string(hash);
    items.push_back(std::move(item));
  }
  return items;
}

void check_asset_objects_ahead(AssetsAhead& ahead, ChecksAhead& checks, const DataLayout& layout,
                               const std::optional<std::filesystem::path>& official_dir,
                               std::string_view base_url, bool deep) {
  ahead.reading = checks.add(
      1, [&ahead, &checks, layout, official_dir, base = std::string(base_url), deep](std::size_t) {
        read_and_check(ahead, checks, layout, official_dir, base, deep);
        return true;
      });
}

bool wait_for_asset_index(AssetsAhead& ahead, ChecksAhead& checks) {
  std::atomic<std::size_t> ignored = 0;
  return checks.wait(*ahead.reading, ignored);
}

void check_asset_objects_again(AssetsAhead& ahead, ChecksAhead& checks, const DataLayout& layout,
                               const std::optional<std::filesystem::path>& official_dir,
                               std::string_view base_url, bool deep) {
  (void)wait_for_asset_index(ahead, checks);  // first: the reading queues the others
  std::atomic<std::size_t> ignored = 0;
  for (const AssetsAhead::Presence& run : ahead.presence) (void)checks.wait(*run.checks, ignored);
  if (ahead.batch.checks) (void)checks.wait(*ahead.batch.checks, ignored);
  ahead = AssetsAhead{};
  check_asset_objects_ahead(ahead, checks, layout, official_dir, base_url, deep);
}

Status fetch_asset_objects(AssetsAhead& ahead, ChecksAhead& checks, const DataLayout& layout,
                           const std::optional<std::filesystem::path>& official_dir,
                           std::string_view base_url, InstallProgress& progress, bool deep,
                           const FetchOptions& options) {
  if (!wait_for_asset_index(ahead, checks)) return fail("cancelled");
  if (!ahead.read) return ahead.read;
  if (deep) return fetch_checked(std::move(ahead.batch), checks, progress, true, options);
  return fetch_unchecked_entries(ahead, checks, layout, official_dir, base_url, progress, options);
}

Status install_asset_objects(const DataLayout& layout,
                             const std::optional<std::filesystem::path>& official_dir,
                             std::string_view base_url, InstallProgress& progress, bool deep,
                             const FetchOptions& options) {
  AssetsAhead ahead;
  ChecksAhead checks(options.workers, progress.cancel);
  check_asset_objects_ahead(ahead, checks, layout, official_dir, base_url, deep);
  return fetch_asset_objects(ahead, checks, layout, official_dir, base_url, progress, deep,
                             options);
}

}  // namespace velka
