#pragma once

#include <nlohmann/json_fwd.hpp>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "install/fetcher.h"
#include "settings/data_home.h"
#include "util/result.h"

namespace velka {

// The setup's fixed names; the documents' own `id`s are not read.
inline constexpr std::string_view kGameVersion = "26.2";
inline constexpr std::string_view kFabricProfileId = "fabric-loader-0.19.5-26.2";

// The two documents carried in the executable, as text: the game's version document and
// the Fabric loader's profile. All reading is done on these, never on the written copies.
std::string_view embedded_version_json_text();
std::string_view embedded_fabric_json_text();

// A document's value tree, or the JSON reader's error text.
Result<nlohmann::json> parse_version_document(std::string_view text);
Result<nlohmann::json> parse_embedded_version_json();
Result<nlohmann::json> parse_embedded_fabric_json();

// Where the installer writes the documents and the game jar, below the data folder.
std::filesystem::path version_json_path(const DataLayout& layout);
std::filesystem::path fabric_json_path(const DataLayout& layout);
std::filesystem::path client_jar_path(const DataLayout& layout);
// The game jar's place in the official launcher's folder, its copy source.
std::filesystem::path official_client_jar_path(const std::filesystem::path& official_dir);

// The game jar as `client` in the version document's `downloads` describes it; copied from
// the official launcher's folder when one is given.
DownloadItem client_jar_item(const nlohmann::json& version, const DataLayout& layout,
                             const std::optional<std::filesystem::path>& official_dir);

// The asset index's `id` when it is a string, else "32".
std::string asset_index_id(const nlohmann::json& version);

// The asset index file `indexes/{id}.json` in the assets folder as `assetIndex` describes
// it; copied from the official launcher's assets folder when one is given. Refused when the
// id would place it outside the assets folder.
Result<DownloadItem> asset_index_item(const nlohmann::json& version, const DataLayout& layout,
                                      const std::optional<std::filesystem::path>& official_dir);

}  // namespace velka
