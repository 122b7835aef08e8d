#include "install/install_check.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <system_error>
#include <vector>

#include "install/library_items.h"
#include "install/mods.h"
#include "install/resource_pack.h"
#include "platform/file_cache.h"

namespace velka {
namespace {

namespace fs = std::filesystem;

std::uint64_t fnv1a_64(std::span<const unsigned char> bytes) {
  std::uint64_t hash = 0xcbf29ce484222325;
  for (const unsigned char byte : bytes) {
    hash ^= byte;
    hash *= 0x100000001b3;
  }
  return hash;
}

std::string selected_slugs(const Config& config, std::span<const ModEntry> table) {
  std::vector<std::string> slugs;
  for (const ModEntry& entry : selected_mods(config, table)) slugs.push_back(entry.slug);
  std::ranges::sort(slugs);
  return fmt::format("{}", fmt::join(slugs, ","));
}

// A regular file, whatever its length.
bool is_file(const fs::path& path) {
  return is_present(path, std::nullopt);
}

std::optional<std::vector<fs::path>> library_paths(const InstallContext& context) {
  const Result<nlohmann::json> version = parse_version_document(context.version_json);
  const Result<nlohmann::json> fabric = parse_version_document(context.fabric_json);
  if (!version || !fabric) return std::nullopt;
  Result<std::vector<fs::path>> paths =
      library_list(*version, *fabric, context.layout, context.os_name);
  if (!paths) return std::nullopt;
  return std::move(*paths);
}

bool libraries_present(const InstallContext& context) {
  const std::optional<std::vector<fs::path>> paths = library_paths(context);
  return paths && std::ranges::all_of(*paths, is_file);
}

bool selected_mods_present(const Config& config, const InstallContext& context) {
  return std::ranges::all_of(selected_mods(config, context.mods), [&](const ModEntry& entry) {
    return is_present(context.layout.mods_dir() / entry.file, entry.size);
  });
}

std::vector<fs::path> warm_up_paths(const InstallContext& context) {
  std::vector<fs::path> paths = library_paths(context).value_or(std::vector<fs::path>{});
  std::error_code error;
  for (fs::directory_iterator it(context.layout.mods_dir(), error);
       !error && it != fs::directory_iterator(); it.increment(error)) {
    paths.push_back(it->path());
  }
  paths.push_back(context.layout.runtime_dir() / "lib" / "modules");
  return paths;
}

}  // namespace

std::string jars_fingerprint(std::span<const EmbeddedJar> jars) {
  std::vector<std::string> parts;
  for (const EmbeddedJar& jar : jars) {
    parts.push_back(fmt::format("{}:{:016x}", jar.name, fnv1a_64(jar.content)));
  }
  return fmt::format("{}", fmt::join(parts, ","));
}

const std::string& embedded_jars_fingerprint() {
  static const std::string fingerprint = jars_fingerprint(embedded_jars());
  return fingerprint;
}

std::string install_stamp(const Config& config, std::span<const ModEntry> table) {
  return fmt::format("{}|{}|{}|lof={}|{}", kGameVersion, kFabricProfileId,
                     selected_slugs(config, table), config.low_on_fire ? "true" : "false",
                     embedded_jars_fingerprint());
}

bool is_installed(const Config& config, const InstallContext& context) {
  const DataLayout& layout = context.layout;
  return install_stamp(config, context.mods) == config.installed &&
         is_file(javaw_path(layout.runtime_dir())) && is_file(asset_index_path(layout)) &&
         libraries_present(context) && selected_mods_present(config, context) &&
         embedded_jars_present(layout.mods_dir()) && is_file(low_on_fire_path(layout));
}

void warm_file_cache(const InstallContext& context, const CancelToken& cancel) {
  std::vector<char> buffer(1024 * 1024);
  for (const fs::path& path : warm_up_paths(context)) {
    if (cancel.cancelled()) return;
    platform::read_into_file_cache(path, buffer);
  }
}

}  // namespace velka
