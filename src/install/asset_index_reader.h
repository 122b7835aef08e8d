#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "util/result.h"

namespace velka {

// An object's SHA-1 as the index spells it, 40 hexadecimal digits, held in the entry: an
// index has thousands, each of which would otherwise be an allocation of its own.
using AssetHash = std::array<char, 40>;

inline std::string_view hash_text(const AssetHash& hash) {
  return {hash.data(), hash.size()};
}

// One entry of the asset index's top-level `objects`: its `hash` when that is a string,
// its `size` when that is a non-negative integer.
struct AssetEntry {
  std::optional<AssetHash> hash;
  std::optional<std::uint64_t> size;
};

// The entries of the index's `objects` in the text's order; none when it has no such object.
// A string hash that is not 40 hexadecimal digits is refused with "asset index: the hash of
// {name} is not 40 hexadecimal digits: {hash}", and text that is not JSON with "asset index:
// " and the JSON reader's error. Keys repeated within one object count as the last of them.
//
// The index has thousands of entries and every install reads it, so it is never built as a
// value tree, and the text it almost always is (plain ASCII strings, no escapes) is read by a
// scanner of our own; anything else, errors included, goes to the JSON library's reader.
//
// `read_so_far`, when given, is called on the reading thread after every `kEntriesReadStep`
// entries the scanner has read, with all the entries read so far, so that work on them can
// start before the end. They are only likely to begin the result: a later repeated `objects`,
// or text the scanner leaves to the library, can make the result another.
using EntriesRead = std::function<void(std::span<const AssetEntry> entries)>;
inline constexpr std::size_t kEntriesReadStep = 512;
Result<std::vector<AssetEntry>> read_asset_index(std::string_view text,
                                                 const EntriesRead& read_so_far = nullptr);

}  // namespace velka
