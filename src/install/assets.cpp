#include "install/assets.h"

#include <algorithm>
#include <atomic>
#include <functional>

#include "install/fetcher_workers.h"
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

bool is_hex_digit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Puts "{start}/{first two of hash}/{hash}" in `out`, made as one string: an index has
// thousands of entries, and a path joined part by part costs an allocation per part.
void object_below(std::string& out, std::string_view start, const std::string& hash) {
  out.reserve(start.size() + hash.size() + 4);
  out.assign(start).append("/").append(hash, 0, 2).append("/").append(hash);
}

std::string below(std::string_view start, const std::string& hash) {
  std::string joined;
  object_below(joined, start, hash);
  return joined;
}

std::string objects_folder(const DataLayout& layout) {
  return path_utf8(layout.assets_dir() / "objects");
}

// Removes the entries whose object passes the presence test and returns how many it removed;
// entries without a string hash stay (they make no item either way). The tests run on the
// fetch workers, each making its paths in one reused string.
std::size_t drop_entries_in_place(std::vector<AssetEntry>& entries, const DataLayout& layout,
                                  const FetchOptions& options) {
  const std::string objects = objects_folder(layout);
  std::vector<char> in_place(entries.size(), 0);  // char, not bool: written from many threads
  std::atomic<std::size_t> next = 0;
  const std::function<void()> look = [&] {
    std::string path;
    for (std::size_t i = next++; i < entries.size(); i = next++) {
      if (!entries[i].hash) continue;
      const std::string& hash = *entries[i].hash;
      object_below(path, objects, hash);
      in_place[i] = is_present(path.c_str(), entries[i].size) ? 1 : 0;
    }
  };
  const std::size_t count = std::clamp<std::size_t>(options.workers, 1, entries.size());
  FetchWorkers own_workers;
  // Should no worker start, the calling thread has looked at every entry all the same.
  (void)(options.pool != nullptr ? *options.pool : own_workers).run(count, look);
  std::size_t kept = 0;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (in_place[i]) continue;
    if (kept != i) entries[kept] = std::move(entries[i]);
    ++kept;
  }
  const std::size_t dropped = entries.size() - kept;
  entries.resize(kept);
  return dropped;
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
  return hash.size() == 40 && std::ranges::all_of(hash, is_hex_digit);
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

Status install_asset_objects(const DataLayout& layout,
                             const std::optional<std::filesystem::path>& official_dir,
                             std::string_view base_url, InstallProgress& progress, bool deep,
                             const FetchOptions& options) {
  const Result<std::string> text = read_text(asset_index_path(layout));
  if (!text) return text.failure();
  Result<std::vector<AssetEntry>> entries = read_asset_index(*text);
  if (!entries) return entries.failure();
  const std::size_t in_place = deep ? 0 : drop_entries_in_place(*entries, layout, options);
  return fetch_all(asset_object_items(std::move(*entries), layout, official_dir, base_url),
                   progress, deep, options, in_place);
}

}  // namespace velka
