#include "install/asset_index_reader.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

#include "install/assets.h"
#include "util/json_document.h"
#include "util/plain_json_scanner.h"

namespace velka {
namespace {

using nlohmann::json;

std::string json_quoted(const std::string& text) {
  return json(text).dump(-1, ' ', false, json::error_handler_t::replace);
}

// Collects the entries of the top-level `objects` object as the values are read, keeping
// nothing else. Depth 1 is the top-level object's members, 2 the entries, 3 an entry's
// members; a value that is not an object where one is expected contributes nothing.
class AssetIndexHandler final : public nlohmann::json_sax<json> {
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
    if (in_entry_member("hash")) hash_ = std::move(value);
    return true;
  }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override {
    if (too_deep()) return false;
    if (depth_ == 1 && member_ == "objects") {
      in_objects_ = true;
    } else if (depth_ == 2 && in_objects_) {
      entries.emplace_back();
      hash_.reset();
      entry_open_ = true;
    }
    ++depth_;
    member_.clear();
    return true;
  }
  bool key(string_t& name) override {
    // A repeated `objects` replaces the one before, as it does in a value tree.
    if (depth_ == 1 && name == "objects") entries.clear();
    if (depth_ == 2 && in_objects_) name_.assign(name);
    member_.assign(name);  // copied: keeps this buffer for the next key
    return true;
  }
  bool end_object() override {
    --depth_;
    if (depth_ == 2 && entry_open_) {
      entry_open_ = false;
      return accept_entry(hash_);
    }
    if (depth_ == 1) in_objects_ = false;
    return true;
  }
  bool start_array(std::size_t) override {
    if (too_deep()) return false;
    ++depth_;
    return true;
  }
  bool end_array() override {
    --depth_;
    return true;
  }
  // The usual entry of `objects`, `"name": {"hash": "...", "size": digits}`, read in one go,
  // where the calls one by one would cost more than the reading: an index has thousands.
  // It leaves what those calls would leave.
  std::optional<bool> read_member(PlainJsonScanner<AssetIndexHandler>& scanner) {
    if (depth_ != 2 || !in_objects_) return std::nullopt;
    std::string_view name;
    std::string_view hash;
    std::uint64_t size = 0;
    if (!(scanner.string(name) && scanner.token(':') && scanner.token('{') &&
          scanner.member("hash") && scanner.token(':') && scanner.string(hash) &&
          scanner.token(',') && scanner.member("size") && scanner.token(':') &&
          scanner.small_unsigned(size) && scanner.token('}'))) {
      return std::nullopt;
    }
    name_.assign(name);
    entries.push_back(AssetEntry{.hash = std::nullopt, .size = size});
    return accept_entry(hash);
  }
  bool parse_error(std::size_t, const std::string&,
                   const nlohmann::json::exception& problem) override {
    error = fmt::format("asset index: {}", problem.what());
    return false;
  }

 private:
  // Whether a container opened now would nest past the limit; it is then refused.
  bool too_deep() {
    if (depth_ < static_cast<std::size_t>(json_depth_limit)) return false;
    error = fmt::format("asset index: {}", json_too_deep_text);
    return true;
  }
  bool in_entry_member(std::string_view name) const {
    return entry_open_ && depth_ == 3 && member_ == name;
  }
  void take_size(std::uint64_t value) {
    if (in_entry_member("size")) entries.back().size = value;
  }
  // Refuses a string hash that could not be a path part below `objects`.
  bool accept_entry(std::optional<std::string_view> hash) {
    if (hash) {
      if (!is_asset_hash(*hash)) {
        error = fmt::format("asset index: the hash of {} is not 40 hexadecimal digits: {}",
                            json_quoted(name_), json_quoted(std::string(*hash)));
        return false;
      }
      std::ranges::copy(*hash, entries.back().hash.emplace().begin());
    }
    if (read_so_far && entries.size() % kEntriesReadStep == 0) read_so_far(entries);
    return true;
  }

 public:
  EntriesRead read_so_far;

 private:
  std::size_t depth_ = 0;
  bool in_objects_ = false;  // inside the top-level `objects`
  bool entry_open_ = false;
  std::string member_;               // the key of the value being read
  std::string name_;                 // the entry being read
  std::optional<std::string> hash_;  // the string hash of the entry being read
};

// The length of an index's text per entry, its shortest names taken: an entry with its hash
// and size and the separators is seldom shorter.
constexpr std::size_t kShortestUsualEntry = 64;

Result<std::vector<AssetEntry>> entries_of(AssetIndexHandler& handler) {
  if (handler.error) return Error{*handler.error, ErrorKind::invalid};
  return std::move(handler.entries);
}

}  // namespace

Result<std::vector<AssetEntry>> read_asset_index(std::string_view text,
                                                 const EntriesRead& read_so_far) {
  // Room for as many entries as an index of this length usually holds, at once: counting
  // them first would cost a pass over the whole text, about a quarter of the reading.
  const std::size_t most_entries = text.size() / kShortestUsualEntry;
  AssetIndexHandler handler;
  handler.read_so_far = read_so_far;
  handler.entries.reserve(most_entries);
  if (PlainJsonScanner(text, handler).run() != PlainScan::gave_up) return entries_of(handler);
  AssetIndexHandler library_handler;
  library_handler.entries.reserve(most_entries);
  json::sax_parse(text, &library_handler);
  return entries_of(library_handler);
}

}  // namespace velka
