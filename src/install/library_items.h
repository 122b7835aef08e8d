#pragma once

#include <filesystem>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "install/fetcher.h"
#include "install/library_rules.h"
#include "settings/data_home.h"
#include "util/result.h"

namespace velka {

// Where Fabric libraries are fetched from when an entry gives no `url`.
inline constexpr std::string_view kFabricMavenBase = "https://maven.fabricmc.net/";

// A Fabric library `name` "group:artifact:version[:classifier][@extension]" as its path in a
// Maven repository; a name of fewer than three pieces is the path as it is.
std::string fabric_relative_path(std::string_view name);

// Appends one item per Fabric library entry that is an object with a string `name`, in
// document order. Copies come from the official launcher's folder when one is given (the
// caller has looked it up as an existing folder). On a refused path nothing is appended.
Status fabric_library_items(const nlohmann::json& fabric, const DataLayout& layout,
                            const std::optional<std::filesystem::path>& official_dir,
                            std::vector<DownloadItem>& items);

// Appends one item per game library entry that the rules allow on `os_name` and that names
// an artifact `path`, in document order. On a refused path nothing is appended.
Status vanilla_library_items(const nlohmann::json& version, const DataLayout& layout,
                             const std::optional<std::filesystem::path>& official_dir,
                             std::vector<DownloadItem>& items,
                             std::string_view os_name = rules_os_name());

// The class path of the setup the two documents describe: the Fabric then the game library
// paths, each path once, and the game jar last.
Result<std::vector<std::filesystem::path>> library_list(const nlohmann::json& version,
                                                        const nlohmann::json& fabric,
                                                        const DataLayout& layout,
                                                        std::string_view os_name = rules_os_name());

}  // namespace velka
