#include "install/installer.h"

#include <array>
#include <nlohmann/json.hpp>
#include <string_view>
#include <system_error>

#include "install/fetcher_workers.h"
#include "install/file_contents.h"
#include "install/library_items.h"
#include "install/mods.h"
#include "install/options_import.h"
#include "install/resource_pack.h"
#include "install/tuning.h"
#include "platform/instance_lock.h"
#include "util/path_text.h"

namespace velka {
namespace {

namespace fs = std::filesystem;

Status create_folder(const fs::path& folder) {
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) return fail("create {}: {}", path_text(folder), error.message());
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

// The folder's install lock, held for the install's whole run: two installs at once would
// write the same part files and fail each other. A second one refuses at once; a holder that
// ends or is killed lets go.
Result<platform::InstanceLock> take_data_folder(const DataLayout& layout) {
  const fs::path lock_file = layout.install_lock_path();
  Result<std::optional<platform::InstanceLock>> lock =
      platform::InstanceLock::try_acquire(lock_file);
  if (!lock) return fail("install lock {}: {}", path_text(lock_file), lock.error());
  if (!*lock) {
    return fail("the data folder {} is being installed by another launcher window or command line",
                path_text(layout.root()));
  }
  return std::move(**lock);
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

// Every install writes both documents, but only where the file differs: an install over a
// complete folder then changes nothing. The atomic replace never writes through a link.
Status write_document(const fs::path& path, std::string_view text) {
  if (Status created = create_folder(path.parent_path()); !created) return created;
  return replace_when_different(path, text);
}

Status write_version_documents(const InstallContext& context) {
  if (Status written = write_document(version_json_path(context.layout), context.version_json);
      !written) {
    return written;
  }
  return write_document(fabric_json_path(context.layout), context.fabric_json);
}

// What the stages of one install share: its context, the official launcher's folder looked
// up once, the fetch options with the install's own workers, and the checks run ahead.
struct InstallRun {
  const InstallContext& context;
  std::optional<fs::path> official_dir;
  FetchOptions fetch;
  bool deep = false;
  ChecksAhead& checks;
  AssetsAhead& assets;
};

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

Status install_runtime(InstallProgress& progress, const InstallRun& run) {
  const JavaRuntimeContext runtime{.runtime_dir = run.context.layout.runtime_dir(),
                                   .official_launcher_dir = run.official_dir,
                                   .index_url = run.context.java_runtime_index_url,
                                   .platform = run.context.java_runtime_platform,
                                   .fetch = run.fetch};
  return install_java_runtime(progress, runtime);
}

Result<std::vector<DownloadItem>> game_file_items(const Documents& documents,
                                                  const InstallRun& run) {
  const DataLayout& layout = run.context.layout;
  std::vector<DownloadItem> items{client_jar_item(documents.version, layout, run.official_dir)};
  if (Status added = fabric_library_items(documents.fabric, layout, run.official_dir, items);
      !added) {
    return added.failure();
  }
  if (Status added = vanilla_library_items(documents.version, layout, run.official_dir, items,
                                           run.context.os_name);
      !added) {
    return added.failure();
  }
  return items;
}

// The batches of the stages after the runtime, made and queued for their checks before it;
// a batch that could not be made fails its stage when that comes.
struct StageBatches {
  Result<CheckedBatch> game_files;
  Result<CheckedBatch> asset_index;
  ModsAhead mods;
};

Result<CheckedBatch> checked(Result<std::vector<DownloadItem>> items, const InstallRun& run) {
  if (!items) return items.failure();
  return check_ahead(run.checks, std::move(*items), run.deep);
}

ModsContext mods_context(const InstallRun& run) {
  return ModsContext{
      .mods_dir = run.context.layout.mods_dir(), .table = run.context.mods, .fetch = run.fetch};
}

StageBatches check_stages_ahead(const Documents& documents, const Config& config,
                                const InstallRun& run) {
  Result<DownloadItem> index =
      asset_index_item(documents.version, run.context.layout, run.official_dir);
  Result<std::vector<DownloadItem>> index_items =
      index ? Result<std::vector<DownloadItem>>(std::vector<DownloadItem>{std::move(*index)})
            : Result<std::vector<DownloadItem>>(index.failure());
  return StageBatches{.game_files = checked(game_file_items(documents, run), run),
                      .asset_index = checked(std::move(index_items), run),
                      .mods = check_mods_ahead(run.checks, config, run.deep, mods_context(run))};
}

Status fetch_stage(const char* stage, Result<CheckedBatch> batch, InstallProgress& progress,
                   const InstallRun& run) {
  progress.set_stage(stage);
  if (!batch) return batch.failure();
  return fetch_checked(std::move(*batch), run.checks, progress, run.deep, run.fetch);
}

// The index read ahead is the one the "Assets" stage would read unless the "Asset index"
// stage wrote one: then it is read again.
Status install_asset_index(Result<CheckedBatch> batch, InstallProgress& progress,
                           const InstallRun& run) {
  const std::shared_ptr<ChecksAhead::List> checks = batch ? batch->checks : nullptr;
  if (Status done = fetch_stage("Asset index", std::move(batch), progress, run); !done) {
    return done;
  }
  if (checks->passed_count() == 0) {
    check_asset_objects_again(run.assets, run.checks, run.context.layout, run.official_dir,
                              run.context.asset_object_base, run.deep);
  }
  return {};
}

// The "Assets" stage. Once its index is read, no list is queued any more: the threads of the
// checks then end as they run out of lists, rather than wait asleep to be woken at the end.
Status install_assets_stage(InstallProgress& progress, const InstallRun& run) {
  progress.set_stage("Assets");
  (void)wait_for_asset_index(run.assets, run.checks);
  run.checks.end();
  return fetch_asset_objects(run.assets, run.checks, run.context.layout, run.official_dir,
                             run.context.asset_object_base, progress, run.deep, run.fetch);
}

// The documents are let go as soon as the batches are made from them: nothing later reads
// them.
Result<StageBatches> batches_from_documents(const Config& config, const InstallRun& run) {
  const Result<Documents> documents = parse_documents(run.context);
  if (!documents) return documents.failure();
  return check_stages_ahead(*documents, config, run);
}

// The stage batches made on a thread of the checks ahead from the start of the run, beside
// the asset index's reading: the documents' value trees are built and freed there rather than
// on the install thread. Must outlive the `ChecksAhead` it was queued on.
struct BatchesAhead {
  std::shared_ptr<ChecksAhead::List> making;
  std::optional<Result<StageBatches>> made;
};

void make_batches_ahead(BatchesAhead& ahead, const Config& config, const InstallRun& run) {
  ahead.making = run.checks.add(1, [&ahead, &config, run](std::size_t) {
    ahead.made = batches_from_documents(config, run);
    return true;
  });
}

// The batches made ahead; made here when a cancel kept the thread from making them.
Result<StageBatches> take_batches(BatchesAhead& ahead, const Config& config,
                                  const InstallRun& run) {
  std::atomic<std::size_t> ignored = 0;
  (void)run.checks.wait(*ahead.making, ignored);
  if (!ahead.made) return batches_from_documents(config, run);
  return std::move(*ahead.made);
}

// The stages after the documents are written, each only when the one before succeeded.
Status install_from_documents(const Config& config, InstallProgress& progress,
                              const InstallRun& run, BatchesAhead& ahead) {
  Result<StageBatches> made = take_batches(ahead, config, run);
  if (!made) return made.failure();
  StageBatches& batches = *made;
  if (Status done = install_runtime(progress, run); !done) return done;
  if (Status done = fetch_stage("Game files", std::move(batches.game_files), progress, run);
      !done) {
    return done;
  }
  if (Status done = install_asset_index(std::move(batches.asset_index), progress, run); !done) {
    return done;
  }
  if (Status done = install_assets_stage(progress, run); !done) return done;
  progress.set_stage("Mods");
  return install_mods(config, std::move(batches.mods), run.checks, progress, run.deep,
                      mods_context(run));
}

}  // namespace

Status run_install(Config config, InstallProgress& progress, bool deep,
                   const InstallContext& context) {
  const DataLayout& layout = context.layout;
  if (Status created = create_folders(layout); !created) return created;
  const Result<platform::InstanceLock> owned = take_data_folder(layout);
  if (!owned) return owned.failure();
  const bool first_run = options_txt_missing(layout);
  FetchWorkers workers;
  AssetsAhead assets;  // before the checks, which use them until they end
  BatchesAhead batches;
  ChecksAhead checks(context.fetch.workers, progress.cancel);
  InstallRun run{.context = context,
                 .official_dir = look_up_official_dir(context),
                 .fetch = context.fetch,
                 .deep = deep,
                 .checks = checks,
                 .assets = assets};
  run.fetch.pool = &workers;
  // An install shows no server's error page, so it reads none: a slow or endless one would
  // hold every attempt.
  run.fetch.agent = run.fetch.agent.keeping_error_body(0);
  // First in the queue: the asset index is the longest to read, and its objects the most.
  check_asset_objects_ahead(assets, checks, layout, run.official_dir, context.asset_object_base,
                            deep);
  // Then the batches: the documents take a while to read too.
  make_batches_ahead(batches, config, run);
  // The index is read here while the threads start: a thread just started can wait long
  // for a processor, and the checks of most files come from the index.
  (void)wait_for_asset_index(assets, checks);
  progress.set_stage("Version files");
  if (Status written = write_version_documents(context); !written) return written;
  if (Status installed = install_from_documents(config, progress, run, batches); !installed) {
    return installed;
  }
  progress.set_stage("Resource pack");
  if (first_run) import_game_options(layout, run.official_dir);
  if (Status written = write_resource_pack(config, layout); !written) return written;
  progress.set_stage("Performance settings");
  tune_performance(layout);
  progress.set_stage("Done");
  return {};
}

}  // namespace velka
