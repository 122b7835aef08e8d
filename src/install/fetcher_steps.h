#pragma once

#include <cstdint>
#include <filesystem>

#include "install/fetcher.h"
#include "util/result.h"

// Steps of fetching one item, shared between the fetcher's source files.
namespace velka {

// Creates the folder that will hold `path`, with every missing ancestor.
Status create_parent_folder(const std::filesystem::path& path);

// Downloads `item.url` to the item's part file in up to three attempts, then moves it into
// place once it passes the item's checks; returns its length.
Result<std::uint64_t> download_item(const DownloadItem& item, const FetchOptions& options);

}  // namespace velka
