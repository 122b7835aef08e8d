#include "install/installer.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <nlohmann/json.hpp>
#include <string_view>
#include <system_error>

#include "install/library_items.h"
#include "install/mods.h"
#include "install/options_import.h"
#include "install/resource_pack.h"
#include "install/tuning.h"

namespace velka {
namespace {

namespace fs = std::filesystem;

Status create_folder(const fs::path& folder) {
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) return fail("create {}: {}", folder.string(), error.message());
  return {};
}

Status create_folders(const DataLayout& layout) {
  const fs::path natives = layout.natives_dir();
  const fs::path assets = layout.assets_dir();
  const std::array<fs::path, 10> folders = {
      layout.root(),      layout.logs_dir(),  natives / "java",
      natives / "jna",    natives / "lwjgl",  natives / "netty",
      assets / "indexes", assets / "objects", layout.resourcepacks_dir(),
      layout.mods_dir()};
  for (const fs::path& folder : folders) {
    if (Status created = create_folder(folder); !created) return created;
  }
  return {};
}

bool options_txt_missing(const DataLayout& layout) {
  std::error_code error;
  (void)fs::status(layout.options_txt_path(), error);
  return static_cast<bool>(error);
}

std::optional<fs::path> look_up_official_dir(const InstallContext& context) {
  if (!context.find_official_launcher_dir) return std::nullopt;
  std::optional<fs::path> found = context.find_official_launcher_dir();
  std::error_code error;
  if (found && !fs::is_directory(*found, error)) return std::nullopt;
  return found;
}

// Creates or truncates `path` and writes `text`; the operating system's error text.
Status write_text(const fs::path& path, std::string_view text) {
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"),
                                                             std::fclose);
  if (!file) return Error{std::strerror(errno)};
  if (std::fwrite(text.data(), 1, text.size(), file.get()) != text.size() ||
      std::fflush(file.get()) != 0) {
    return Error{std::strerror(errno)};
  }
  return {};
}

Status write_document(const fs::path& path, std::string_view text) {
  if (Status created = create_folder(path.parent_path()); !created) return created;
  return write_text(path, text);
}

Status write_version_documents(const InstallContext& context) {
  if (Status written = write_document(version_json_path(context.layout), context.version_json);
      !written) {
    return written;
  }
  return write_document(fabric_json_path(context.layout), context.fabric_json);
}

// The parsed documents of one run.
struct Documents {
  nlohmann::json version;
  nlohmann::json fabric;
};

Result<Documents> parse_documents(const InstallContext& context) {
  Result<nlohmann::json> version = parse_version_document(context.version_json);
  if (!version) return fail(ErrorKind::invalid, "version document: {}", version.error());
  Result<nlohmann::json> fabric = parse_version_document(context.fabric_json);
  if (!fabric) return fail(ErrorKind::invalid, "Fabric profile: {}", fabric.error());
  return Documents{std::move(*version), std::move(*fabric)};
}

Status install_runtime(InstallProgress& progress, const InstallContext& context,
                       const std::optional<fs::path>& official_dir) {
  const JavaRuntimeContext runtime{.runtime_dir = context.layout.runtime_dir(),
                                   .official_launcher_dir = official_dir,
                                   .index_url = context.java_runtime_index_url,
                                   .platform = context.java_runtime_platform,
                                   .fetch = context.fetch};
  return install_java_runtime(progress, runtime);
}

Status install_game_files(const Documents& documents, InstallProgress& progress, bool deep,
                          const InstallContext& context,
                          const std::optional<fs::path>& official_dir) {
  progress.set_stage("Game files");
  std::vector<DownloadItem> items{client_jar_item(documents.version, context.layout, official_dir)};
  if (Status added = fabric_library_items(documents.fabric, context.layout, official_dir, items);
      !added) {
    return added;
  }
  if (Status added = vanilla_library_items(documents.version, context.layout, official_dir, items,
                                           context.os_name);
      !added) {
    return added;
  }
  return fetch_all(std::move(items), progress, deep, context.fetch);
}

Status install_asset_index(const Documents& documents, InstallProgress& progress, bool deep,
                           const InstallContext& context,
                           const std::optional<fs::path>& official_dir) {
  progress.set_stage("Asset index");
  Result<DownloadItem> item = asset_index_item(documents.version, context.layout, official_dir);
  if (!item) return item.failure();
  std::vector<DownloadItem> items;
  items.push_back(std::move(*item));
  return fetch_all(std::move(items), progress, deep, context.fetch);
}

// The stages after the documents are written, each only when the one before succeeded.
Status install_from_documents(const Config& config, InstallProgress& progress, bool deep,
                              const InstallContext& context,
                              const std::optional<fs::path>& official_dir) {
  const Result<Documents> documents = parse_documents(context);
  if (!documents) return documents.failure();
  if (Status done = install_runtime(progress, context, official_dir); !done) return done;
  if (Status done = install_game_files(*documents, progress, deep, context, official_dir); !done) {
    return done;
  }
  if (Status done = install_asset_index(*documents, progress, deep, context, official_dir); !done) {
    return done;
  }
  progress.set_stage("Assets");
  if (Status done = install_asset_objects(context.layout, official_dir, context.asset_object_base,
                                          progress, deep, context.fetch);
      !done) {
    return done;
  }
  progress.set_stage("Mods");
  return install_mods(
      config, progress, deep,
      ModsContext{
          .mods_dir = context.layout.mods_dir(), .table = context.mods, .fetch = context.fetch});
}

}  // namespace

Status run_install(Config config, InstallProgress& progress, bool deep,
                   const InstallContext& context) {
  const DataLayout& layout = context.layout;
  if (Status created = create_folders(layout); !created) return created;
  const bool first_run = options_txt_missing(layout);
  const std::optional<fs::path> official_dir = look_up_official_dir(context);
  progress.set_stage("Version files");
  if (Status written = write_version_documents(context); !written) return written;
  if (Status installed = install_from_documents(config, progress, deep, context, official_dir);
      !installed) {
    return installed;
  }
  progress.set_stage("Resource pack");
  if (first_run) import_game_options(layout, official_dir);
  if (Status written = write_resource_pack(config, layout); !written) return written;
  progress.set_stage("Performance settings");
  tune_performance(layout);
  progress.set_stage("Done");
  return {};
}

}  // namespace velka
