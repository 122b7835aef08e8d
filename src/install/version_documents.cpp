#include "install/version_documents.h"

#include <nlohmann/json.hpp>

#include "embedded/embedded_files.h"
#include "install/document_values.h"
#include "install/file_contents.h"
#include "util/json_document.h"
#include "util/safe_paths.h"

namespace velka {
namespace {

std::filesystem::path client_jar_relative_path() {
  const std::string version(kGameVersion);
  return std::filesystem::path("versions") / version / (version + ".jar");
}

// Size, SHA-1 and address of one download description.
DownloadItem described_item(const nlohmann::json& description, std::filesystem::path path) {
  return {.size = document_size(description, "size"),
          .path = std::move(path),
          .sha1 = document_text(description, "sha1"),
          .copy_from = std::nullopt,
          .url = document_text(description, "url")};
}

}  // namespace

std::string_view embedded_version_json_text() { return as_text(embedded::game_version_json()); }
std::string_view embedded_fabric_json_text() { return as_text(embedded::fabric_profile_json()); }

// The documents are plain ASCII text, which the plain scanner reads in about half the time the
// JSON library's reader takes.
Result<nlohmann::json> parse_version_document(std::string_view text) {
  return parse_plain_json(text);
}

Result<nlohmann::json> parse_embedded_version_json() {
  return parse_version_document(embedded_version_json_text());
}

Result<nlohmann::json> parse_embedded_fabric_json() {
  return parse_version_document(embedded_fabric_json_text());
}

std::filesystem::path version_json_path(const DataLayout& layout) {
  const std::string version(kGameVersion);
  return layout.versions_dir() / version / (version + ".json");
}

std::filesystem::path fabric_json_path(const DataLayout& layout) {
  const std::string id(kFabricProfileId);
  return layout.versions_dir() / id / (id + ".json");
}

std::filesystem::path client_jar_path(const DataLayout& layout) {
  return layout.root() / client_jar_relative_path();
}

std::filesystem::path official_client_jar_path(const std::filesystem::path& official_dir) {
  return official_dir / client_jar_relative_path();
}

DownloadItem client_jar_item(const nlohmann::json& version, const DataLayout& layout,
                             const std::optional<std::filesystem::path>& official_dir) {
  const auto& client = document_child(document_child(version, "downloads"), "client");
  auto item = described_item(client, client_jar_path(layout));
  if (official_dir) item.copy_from = official_client_jar_path(*official_dir);
  return item;
}

std::string asset_index_id(const nlohmann::json& version) {
  return document_text(document_child(version, "assetIndex"), "id").value_or("32");
}

Result<DownloadItem> asset_index_item(const nlohmann::json& version, const DataLayout& layout,
                                      const std::optional<std::filesystem::path>& official_dir) {
  const auto relative = "indexes/" + asset_index_id(version) + ".json";
  auto path = join_inside(layout.assets_dir(), relative, "assets");
  if (!path) return fail("asset index: {}", path.error());
  auto item = described_item(document_child(version, "assetIndex"), std::move(*path));
  if (official_dir) item.copy_from = *official_dir / "assets" / relative;
  return item;
}

}  // namespace velka
