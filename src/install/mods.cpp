#include "install/mods.h"

#include <algorithm>
#include <atomic>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "install/file_contents.h"
#include "util/path_text.h"
#include "util/safe_paths.h"

namespace velka {
namespace {

namespace fs = std::filesystem;

Status check_file_names(std::span<const ModEntry> table) {
  for (const auto& entry : table) {
    if (!is_plain_file_name(entry.file)) {
      return fail("mod file name {} would leave the mods folder", entry.file);
    }
  }
  return {};
}

// Removes a file or symbolic link; a directory of the same name stays. Errors are ignored.
// Whether there was one to remove.
bool remove_file_entry(const fs::path& path) {
  std::error_code error;
  const fs::file_status status = fs::symlink_status(path, error);
  if (error || !fs::exists(status) || fs::is_directory(status)) return false;
  fs::remove(path, error);
  return true;
}

bool is_selected(const ModEntry& entry, const std::vector<ModEntry>& selected) {
  return std::ranges::any_of(
      selected, [&entry](const ModEntry& chosen) { return chosen.slug == entry.slug; });
}

// Whether one of them was there.
bool remove_unselected(const std::vector<ModEntry>& selected, const ModsContext& context) {
  bool removed = false;
  for (const auto& entry : context.table) {
    if (!is_selected(entry, selected)) removed |= remove_file_entry(context.mods_dir / entry.file);
  }
  return removed;
}

// Whether a switched-off row names the file of a switched-on one: removing it then undoes
// that file's check made ahead.
bool removes_a_selected_file(const std::vector<ModEntry>& selected,
                             std::span<const ModEntry> table) {
  return std::ranges::any_of(table, [&selected](const ModEntry& entry) {
    const auto same_file = [&entry](const ModEntry& chosen) { return chosen.file == entry.file; };
    return !is_selected(entry, selected) && std::ranges::any_of(selected, same_file);
  });
}

std::vector<DownloadItem> download_items(const std::vector<ModEntry>& selected,
                                         const fs::path& mods_dir) {
  std::vector<DownloadItem> items;
  items.reserve(selected.size());
  for (const auto& entry : selected) {
    items.push_back({.size = entry.size,
                     .path = mods_dir / entry.file,
                     .sha1 = entry.sha1,
                     .copy_from = std::nullopt,
                     .url = entry.url});
  }
  return items;
}

bool is_jar_with_prefix(std::string_view name, std::string_view prefix) {
  return name.starts_with(prefix) && name.ends_with(".jar");
}

// Whether a name in mods/ is an older version of a companion mod or of an aliased table
// mod. The name's raw bytes are compared: every prefix, suffix and current name is valid
// UTF-8, so a lossy conversion of the name would not change any outcome.
bool is_stale_version(std::string_view name, std::span<const ModEntry> table) {
  if (name.size() < 4) return false;
  for (const auto& jar : embedded_jars()) {
    if (is_jar_with_prefix(name, jar.prefix)) return name != jar.name;
  }
  for (const auto& alias : mod_aliases()) {
    if (!is_jar_with_prefix(name, alias.prefix)) continue;
    const auto current = std::ranges::find(table, alias.slug, &ModEntry::slug);
    if (current != table.end() && name != current->file) return true;
  }
  return false;
}

std::vector<fs::path> stale_versions(const ModsContext& context) {
  std::vector<fs::path> stale;
  std::error_code error;
  fs::directory_iterator entries(context.mods_dir, error);
  if (error) return stale;
  for (; entries != fs::directory_iterator(); entries.increment(error)) {
    if (error) break;
    const fs::path& path = entries->path();
    if (is_stale_version(path_utf8(path.filename()), context.table)) stale.push_back(path);
  }
  return stale;
}

}  // namespace

// What the stage reads of the folder besides its batch: the stale versions there, and
// whether each companion mod (in the order of `embedded_jars`) holds its bytes.
struct ModsFolder {
  std::vector<fs::path> stale;
  std::vector<char> companions_in_place;
};

// The folder as read ahead of the stage; none until then, or when the reading did not run.
struct ModsFolderAhead {
  std::optional<ModsFolder> read;
};

namespace {

ModsFolder read_mods_folder(const ModsContext& context) {
  ModsFolder folder{.stale = stale_versions(context), .companions_in_place = {}};
  for (const auto& jar : embedded_jars()) {
    const bool in_place = file_holds(context.mods_dir / jar.name, as_text(jar.content));
    folder.companions_in_place.push_back(in_place ? 1 : 0);
  }
  return folder;
}

// The folder read ahead holds for the stage when the stage changed nothing in it before: it
// removed no file and fetched none. Else it is read again.
ModsFolder mods_folder_now(ModsAhead& ahead, ChecksAhead& checks, bool unchanged,
                           const ModsContext& context) {
  std::atomic<std::size_t> ignored = 0;
  if (unchanged && checks.wait(*ahead.reading, ignored) && ahead.folder->read) {
    return std::move(*ahead.folder->read);
  }
  return read_mods_folder(context);
}

Status write_companions(const fs::path& mods_dir, const std::vector<char>& in_place) {
  const std::span<const EmbeddedJar> jars = embedded_jars();
  for (std::size_t i = 0; i < jars.size(); ++i) {
    if (in_place[i] != 0) continue;
    const fs::path path = mods_dir / jars[i].name;
    if (Status written = replace_when_different(path, as_text(jars[i].content)); !written) {
      return fail("write {}", written.error());
    }
  }
  return {};
}

// Fetches the batch; then prunes the stale versions and writes the companion mods whose
// bytes differ.
Status fetch_and_tidy(ModsAhead ahead, ChecksAhead& checks, bool removed, InstallProgress& progress,
                      bool deep, const ModsContext& context) {
  const std::shared_ptr<ChecksAhead::List> batch_checks = ahead.batch.checks;
  const std::size_t batch_size = ahead.batch.items->size();
  if (Status fetched = fetch_checked(std::move(ahead.batch), checks, progress, deep, context.fetch);
      !fetched) {
    return fetched;
  }
  const bool unchanged = !removed && batch_checks->passed_count() == batch_size;
  const ModsFolder folder = mods_folder_now(ahead, checks, unchanged, context);
  for (const auto& path : folder.stale) remove_file_entry(path);
  return write_companions(context.mods_dir, folder.companions_in_place);
}

}  // namespace

ModsAhead check_mods_ahead(ChecksAhead& checks, const Config& config, bool deep,
                           const ModsContext& context) {
  std::vector<DownloadItem> items;
  if (check_file_names(context.table)) {
    items = download_items(selected_mods(config, context.table), context.mods_dir);
  }
  ModsAhead ahead{.batch = check_ahead(checks, std::move(items), deep),
                  .reading = nullptr,
                  .folder = std::make_shared<ModsFolderAhead>()};
  ahead.reading = checks.add(1, [folder = ahead.folder, context](std::size_t) {
    folder->read = read_mods_folder(context);
    return true;
  });
  return ahead;
}

Status install_mods(const Config& config, ModsAhead ahead, ChecksAhead& checks,
                    InstallProgress& progress, bool deep, const ModsContext& context) {
  if (Status names = check_file_names(context.table); !names) return names;
  std::error_code error;
  fs::create_directories(context.mods_dir, error);
  if (error) return Error{error.message()};
  const std::vector<ModEntry> selected = selected_mods(config, context.table);
  const bool checked_file_removed = removes_a_selected_file(selected, context.table);
  if (checked_file_removed) {
    std::atomic<std::size_t> ignored = 0;
    (void)checks.wait(*ahead.batch.checks, ignored);
  }
  const bool removed = remove_unselected(selected, context);
  if (checked_file_removed) ahead.batch = check_ahead(checks, std::move(*ahead.batch.items), deep);
  return fetch_and_tidy(std::move(ahead), checks, removed, progress, deep, context);
}

Status install_mods(const Config& config, InstallProgress& progress, bool deep,
                    const ModsContext& context) {
  ChecksAhead checks(context.fetch.workers, progress.cancel);
  return install_mods(config, check_mods_ahead(checks, config, deep, context), checks, progress,
                      deep, context);
}

bool file_equals_bytes(const std::filesystem::path& path, std::span<const unsigned char> bytes) {
  return file_holds(path, as_text(bytes));
}

bool embedded_jars_present(const std::filesystem::path& mods_dir) {
  return std::ranges::all_of(embedded_jars(), [&](const EmbeddedJar& jar) {
    return file_equals_bytes(mods_dir / jar.name, jar.content);
  });
}

}  // namespace velka
