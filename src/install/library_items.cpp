/*
 * Turns the two version documents' library lists into download items under the layout's libraries
 * folder, or into a plain list of paths. The fabric list names each library by colon-separated
 * parts; `fabric_relative_path` turns those into a relative path, and its address is built under
 * the entry's base address. The vanilla list gives path, size, SHA-1 and address directly,
 * filtered by the OS rules. Both refuse a path that would leave the libraries folder and, when
 * given the official folder, point `copy_from` at the same relative path there. `library_list`
 * joins fabric then vanilla, drops repeated paths and adds the client jar last.
 */
#include "install/library_items.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <iterator>
#include <set>

#include "install/document_values.h"
#include "install/version_documents.h"
#include "util/safe_paths.h"

namespace velka {
namespace {

// Always returns at least one piece: "" gives one empty piece, and "a::b" gives "a", "" and "b".
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> pieces;
  while (true) {
    const auto end = text.find(separator);
    pieces.push_back(text.substr(0, end));
    if (end == std::string_view::npos) return pieces;
    text.remove_prefix(end + 1);
  }
}

std::string fabric_url(const nlohmann::json& entry, std::string_view relative) {
  std::string base = document_text(entry, "url").value_or(std::string(kFabricMavenBase));
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base + "/" + std::string(relative);
}

// One library item at `relative` below the libraries folder.
Result<DownloadItem> library_item(const DataLayout& layout,
                                  const std::optional<std::filesystem::path>& official_dir,
                                  std::string_view relative) {
  // `join_inside` refuses a relative path that leaves the libraries folder; its error is prefixed
  // with "library: ".
  auto path = join_inside(layout.libraries_dir(), relative, "libraries");
  if (!path) return fail("library: {}", path.error());
  DownloadItem item;
  item.path = std::move(*path);
  // Only a candidate source; whether that file exists is not checked here.
  if (official_dir) item.copy_from = *official_dir / "libraries" / relative;
  return item;
}

}  // namespace

std::string fabric_relative_path(std::string_view name) {
  // The part after '@' is the extension and is cut off before splitting; with no '@' the extension
  // is jar.
  const auto at = name.find('@');
  const auto extension = at == std::string_view::npos ? "jar" : name.substr(at + 1);
  const auto pieces = split(name.substr(0, at), ':');
  // With fewer than three parts the name itself is used as the path, and it is still checked by
  // `join_inside`.
  if (pieces.size() < 3) return std::string(name);
  std::string group(pieces[0]);
  for (auto& c : group)
    if (c == '.') c = '/';
  const std::string_view artifact = pieces[1];
  const std::string_view version = pieces[2];
  const bool has_classifier = pieces.size() > 3;
  // e.g. "org.example:lib:1.2:natives@zip" gives org/example/lib/1.2/lib-1.2-natives.zip; parts
  // past the fourth are ignored.
  return fmt::format("{}/{}/{}/{}-{}{}{}.{}", group, artifact, version, artifact, version,
                     has_classifier ? "-" : "", has_classifier ? pieces[3] : "", extension);
}

Status fabric_library_items(const nlohmann::json& fabric, const DataLayout& layout,
                            const std::optional<std::filesystem::path>& official_dir,
                            std::vector<DownloadItem>& items) {
  // Items are gathered here and appended only when every entry succeeds, so a failure leaves
  // `items` as it was.
  std::vector<DownloadItem> found;
  const auto& libraries = document_child(fabric, "libraries");
  // A missing or non-array list means no libraries, not an error; entries without a name are
  // skipped.
  if (!libraries.is_array()) return {};
  for (const auto& entry : libraries) {
    const auto name = document_text(entry, "name");
    if (!name) continue;
    const auto relative = fabric_relative_path(*name);
    auto item = library_item(layout, official_dir, relative);
    if (!item) return fail("{}", item.error());
    item->size = document_size(entry, "size");
    item->sha1 = document_text(entry, "sha1");
    item->url = fabric_url(entry, relative);
    found.push_back(std::move(*item));
  }
  items.insert(items.end(), std::make_move_iterator(found.begin()),
               std::make_move_iterator(found.end()));
  return {};
}

Status vanilla_library_items(const nlohmann::json& version, const DataLayout& layout,
                             const std::optional<std::filesystem::path>& official_dir,
                             std::vector<DownloadItem>& items, std::string_view os_name) {
  std::vector<DownloadItem> found;
  const auto& libraries = document_child(version, "libraries");
  if (!libraries.is_array()) return {};
  for (const auto& entry : libraries) {
    // Entries the rules exclude for `os_name` are skipped.
    if (!rules_allow(document_child(entry, "rules"), os_name)) continue;
    const auto& artifact = document_child(document_child(entry, "downloads"), "artifact");
    const auto relative = document_text(artifact, "path");
    // Entries whose artifact has no path are skipped.
    if (!relative) continue;
    auto item = library_item(layout, official_dir, *relative);
    if (!item) return fail("{}", item.error());
    item->size = document_size(artifact, "size");
    item->sha1 = document_text(artifact, "sha1");
    item->url = document_text(artifact, "url");
    found.push_back(std::move(*item));
  }
  items.insert(items.end(), std::make_move_iterator(found.begin()),
               std::make_move_iterator(found.end()));
  return {};
}

Result<std::vector<std::filesystem::path>> library_list(const nlohmann::json& version,
                                                        const nlohmann::json& fabric,
                                                        const DataLayout& layout,
                                                        std::string_view os_name) {
  std::vector<DownloadItem> items;
  // No official folder is passed because only the paths are needed.
  if (auto status = fabric_library_items(fabric, layout, std::nullopt, items); !status)
    return fail("{}", status.error());
  if (auto status = vanilla_library_items(version, layout, std::nullopt, items, os_name); !status)
    return fail("{}", status.error());
  std::vector<std::filesystem::path> paths;
  std::set<std::filesystem::path> kept;
  // The set keeps the first path seen, so a library in both lists appears once, at its fabric
  // position.
  for (auto& item : items)
    if (kept.insert(item.path).second) paths.push_back(std::move(item.path));
  // The client jar is appended last without the duplicate check.
  paths.push_back(client_jar_path(layout));
  return paths;
}

}  // namespace velka
