#include "install/assets.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <nlohmann/json.hpp>

#include "install/document_values.h"

namespace velka {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The whole file as text, or the operating system's error text.
Result<std::string> read_text(const fs::path& path) {
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                             std::fclose);
  if (!file) return Error{std::strerror(errno)};
  std::string text;
  char chunk[65536];
  std::size_t count = 0;
  while ((count = std::fread(chunk, 1, sizeof chunk, file.get())) > 0) text.append(chunk, count);
  if (std::ferror(file.get())) return Error{std::strerror(errno)};
  return text;
}

std::string quoted(const std::string& text) {
  return json(text).dump(-1, ' ', false, json::error_handler_t::replace);
}

bool is_hex_digit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

DownloadItem object_item(const std::string& hash, const json& entry, const DataLayout& layout,
                         const std::optional<fs::path>& official_dir, std::string_view base_url) {
  const std::string prefix = hash.substr(0, 2);
  const std::string relative = "objects/" + prefix + "/" + hash;
  DownloadItem item{.size = document_size(entry, "size"),
                    .path = layout.assets_dir() / "objects" / prefix / hash,
                    .sha1 = hash,
                    .copy_from = std::nullopt,
                    .url = std::string(base_url) + "/" + prefix + "/" + hash};
  if (official_dir) item.copy_from = official_asset_path(*official_dir, relative);
  return item;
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

Result<std::vector<DownloadItem>> asset_object_items(
    const nlohmann::json& index, const DataLayout& layout,
    const std::optional<std::filesystem::path>& official_dir, std::string_view base_url) {
  std::vector<DownloadItem> items;
  const json& objects = document_child(index, "objects");
  if (!objects.is_object()) return items;
  items.reserve(objects.size());
  for (const auto& [name, entry] : objects.items()) {
    const std::optional<std::string> hash = document_text(entry, "hash");
    if (!hash) continue;
    if (!is_asset_hash(*hash)) {
      return fail(ErrorKind::invalid,
                  "asset index: the hash of {} is not 40 hexadecimal digits: {}", quoted(name),
                  quoted(*hash));
    }
    items.push_back(object_item(*hash, entry, layout, official_dir, base_url));
  }
  return items;
}

Status install_asset_objects(const DataLayout& layout,
                             const std::optional<std::filesystem::path>& official_dir,
                             std::string_view base_url, InstallProgress& progress, bool deep,
                             const FetchOptions& options) {
  const Result<std::string> text = read_text(asset_index_path(layout));
  if (!text) return text.failure();
  json index;
  try {
    index = json::parse(*text);
  } catch (const json::exception& error) {
    return fail(ErrorKind::invalid, "asset index: {}", error.what());
  }
  Result<std::vector<DownloadItem>> items =
      asset_object_items(index, layout, official_dir, base_url);
  if (!items) return items.failure();
  return fetch_all(std::move(*items), progress, deep, options);
}

}  // namespace velka
