#include "install/assets.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <nlohmann/json.hpp>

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

std::string json_quoted(const std::string& text) {
  return json(text).dump(-1, ' ', false, json::error_handler_t::replace);
}

bool is_hex_digit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// One entry of `objects` as the index gives it.
struct AssetEntry {
  std::optional<std::string> hash;
  std::optional<std::uint64_t> size;
};

// Collects the entries of the top-level `objects` object while the index is read, keeping
// nothing else. Depth 1 is the top-level object's members, 2 the entries, 3 an entry's
// members; a value that is not an object where one is expected contributes nothing.
class AssetIndexReader : public nlohmann::json_sax<json> {
 public:
  std::vector<AssetEntry> entries;
  std::optional<std::string> error;  // a refused entry, or the reader's error text

  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t value) override {
    if (value >= 0) take_size(static_cast<std::uint64_t>(value));
    return true;
  }
  bool number_unsigned(number_unsigned_t value) override {
    take_size(value);
    return true;
  }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t& value) override {
    if (in_entry_member("hash")) entries.back().hash = std::move(value);
    return true;
  }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override {
    if (depth_ == 1 && member_ == "objects") {
      objects_depth_ = 2;
    } else if (depth_ == 2 && objects_depth_ == 2) {
      entries.emplace_back();
      entry_open_ = true;
    }
    ++depth_;
    member_.clear();
    return true;
  }
  bool key(string_t& name) override {
    // A repeated `objects` replaces the one before, as it does in a value tree.
    if (depth_ == 1 && name == "objects") entries.clear();
    if (depth_ == 2 && objects_depth_ == 2) name_ = name;
    member_ = std::move(name);
    return true;
  }
  bool end_object() override {
    --depth_;
    if (depth_ == 2 && entry_open_) {
      entry_open_ = false;
      return accept_entry();
    }
    if (depth_ == 1) objects_depth_ = 0;
    return true;
  }
  bool start_array(std::size_t) override {
    ++depth_;
    return true;
  }
  bool end_array() override {
    --depth_;
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& problem) override {
    error = fmt::format("asset index: {}", problem.what());
    return false;
  }

 private:
  bool in_entry_member(std::string_view name) const {
    return entry_open_ && depth_ == 3 && member_ == name;
  }
  void take_size(std::uint64_t value) {
    if (in_entry_member("size")) entries.back().size = value;
  }
  // Refuses a string hash that could not be a path part below `objects`.
  bool accept_entry() {
    const std::optional<std::string>& hash = entries.back().hash;
    if (hash && !is_asset_hash(*hash)) {
      error = fmt::format("asset index: the hash of {} is not 40 hexadecimal digits: {}",
                          json_quoted(name_), json_quoted(*hash));
      return false;
    }
    return true;
  }

  std::size_t depth_ = 0;
  std::size_t objects_depth_ = 0;  // 2 while inside the top-level `objects`
  bool entry_open_ = false;
  std::string member_;  // the key of the value being read
  std::string name_;    // the entry being read
};

// "{start}/{first two of hash}/{hash}", made as one string: an index has thousands of
// entries, and a path joined part by part costs an allocation per part.
std::string below(std::string_view start, const std::string& hash) {
  std::string joined;
  joined.reserve(start.size() + hash.size() + 4);
  joined.append(start).append("/").append(hash, 0, 2).append("/").append(hash);
  return joined;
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
    std::string_view index_text, const DataLayout& layout,
    const std::optional<std::filesystem::path>& official_dir, std::string_view base_url) {
  AssetIndexReader reader;
  if (!json::sax_parse(index_text, &reader)) {
    return Error{reader.error.value_or("asset index: unreadable")};
  }
  const std::string objects = (layout.assets_dir() / "objects").native();
  const std::optional<std::string> official_objects =
      official_dir ? std::optional(official_asset_path(*official_dir, "objects").native())
                   : std::nullopt;
  std::vector<DownloadItem> items;
  items.reserve(reader.entries.size());
  for (AssetEntry& entry : reader.entries) {
    if (!entry.hash) continue;
    const std::string& hash = *entry.hash;
    DownloadItem item{.size = entry.size,
                      .path = below(objects, hash),
                      .sha1 = std::nullopt,
                      .copy_from = std::nullopt,
                      .url = below(base_url, hash)};
    if (official_objects) item.copy_from = below(*official_objects, hash);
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
  if (!text) return Error{text.error()};
  Result<std::vector<DownloadItem>> items =
      asset_object_items(*text, layout, official_dir, base_url);
  if (!items) return Error{items.error()};
  return fetch_all(std::move(*items), progress, deep, options);
}

}  // namespace velka
