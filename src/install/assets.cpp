#include "install/assets.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <functional>

#include "util/file_io.h"
#include "util/path_text.h"

namespace velka {
namespace {

namespace fs = std::filesystem;

// The whole file as text, or the operating system's error text. Read in the large blocks of
// `read_file_blocks`, so an index of hundreds of kilobytes arrives in one piece.
Result<std::string> read_text(const fs::path& path) {
  std::string text;
  const Status read = read_file_blocks(path, [&text](std::string_view block) {
    text.append(block);
    return Status{};
  });
  if (!read) return read.failure();
  return text;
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
std::string below(std::string_view start, const std::string& hash) {
  std::string joined;
  joined.reserve(start.size() + hash.size() + 4);
  joined.assign(start).append("/").append(hash, 0, 2).append("/").append(hash);
  return joined;
}

std::string objects_folder(const DataLayout& layout) {
  return path_utf8(layout.assets_dir() / "objects");
}

// Where an object lies below the objects folder: "{first two of hash}/{hash}", made on the
// stack. Every hash the index reader lets through has 40 digits.
struct ObjectPlace {
  explicit ObjectPlace(const std::string& hash) {
    text[0] = hash[0];
    text[1] = hash[1];
    text[2] = '/';
    text[3 + hash.copy(text + 3, 40)] = 0;
  }
  char text[44];
};

// The entries' presence tests: a metadata lookup each, below the objects folder held open.
void check_entries_in_place(AssetsAhead& ahead, ChecksAhead& checks, const DataLayout& layout) {
  ahead.objects.emplace(layout.assets_dir() / "objects");
  ahead.presence = checks.add(
      ahead.entries.size(),
      [&ahead](std::size_t index) {
        const AssetEntry& entry = ahead.entries[index];
        if (!entry.hash) return false;
        const std::optional<std::uint64_t> length =
            ahead.objects->regular_file_length(ObjectPlace(*entry.hash).text);
        return length && (!entry.size || *length == *entry.size);
      },
      {}, ChecksAhead::presence_claim);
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
  Result<std::vector<AssetEntry>> entries = read_asset_index(*text);
  if (!entries) {
    ahead.read = entries.failure();
  } else if (deep) {
    ahead.batch = check_ahead(
        checks, asset_object_items(std::move(*entries), layout, official_dir, base_url), true);
  } else {
    ahead.entries = std::move(*entries);
    check_entries_in_place(ahead, checks, layout);
  }
}

// Unless deep: the entries whose check failed become the batch, those that passed count as
// in place.
Status fetch_unchecked_entries(AssetsAhead& ahead, ChecksAhead& checks, const DataLayout& layout,
                               const std::optional<fs::path>& official_dir,
                               std::string_view base_url, InstallProgress& progress,
                               const FetchOptions& options) {
  std::atomic<std::size_t> passed = 0;
  if (!checks.wait(*ahead.presence, passed)) return fail("cancelled");
  std::vector<AssetEntry> failed;
  for (std::size_t i = 0; i < ahead.entries.size(); ++i) {
    if (!ahead.presence->passed(i)) failed.push_back(std::move(ahead.entries[i]));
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

bool is_asset_hash(std::string_view hash) {
  return hash.size() == 40 && std::ranges::all_of(hash, [](char c) {
           return hex_digits[static_cast<unsigned char>(c)];
         });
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
    const std::string& hash = *entry.hash;
    DownloadItem item{.size = entry.size,
                      .path = path_from_utf8(below(objects, hash)),
                      .sha1 = std::nullopt,
                      .copy_from = std::nullopt,
                      .url = below(base_url, hash)};
    if (official_objects) item.copy_from = path_from_utf8(below(*official_objects, hash));
    item.sha1 = std::move(entry.hash);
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

void check_asset_objects_again(AssetsAhead& ahead, ChecksAhead& checks, const DataLayout& layout,
                               const std::optional<std::filesystem::path>& official_dir,
                               std::string_view base_url, bool deep) {
  std::atomic<std::size_t> ignored = 0;
  (void)checks.wait(*ahead.reading, ignored);  // first: the reading queues the others
  for (const auto& list : {ahead.presence, ahead.batch.checks}) {
    if (list) (void)checks.wait(*list, ignored);
  }
  ahead = AssetsAhead{};
  check_asset_objects_ahead(ahead, checks, layout, official_dir, base_url, deep);
}

Status fetch_asset_objects(AssetsAhead& ahead, ChecksAhead& checks, const DataLayout& layout,
                           const std::optional<std::filesystem::path>& official_dir,
                           std::string_view base_url, InstallProgress& progress, bool deep,
                           const FetchOptions& options) {
  std::atomic<std::size_t> unused = 0;
  if (!checks.wait(*ahead.reading, unused)) return fail("cancelled");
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
