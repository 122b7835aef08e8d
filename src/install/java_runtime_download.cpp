/*
 * Downloads the Java runtime in four steps: fetch the runtime index and take the manifest address
 * of the first release listed for the platform, fetch that manifest, turn its "files" into a plan
 * of folders and download items, then create the folders and fetch the files, with the window
 * program fetched alone at the end. Both JSON documents are parsed through shapes that keep only
 * the members later lookups read. The manifest shape also counts entries during parsing, so an
 * oversized manifest is refused. Every lookup goes through `member`, which yields null at a
 * missing key or a non-object, so a document of the wrong shape becomes a "not found" or "bad
 * manifest" error.
 */
#include "install/java_runtime_download.h"

#include <system_error>
#include <utility>

#include "net/http_agent.h"
#include "platform/platform_values.h"
#include "util/json_document.h"
#include "util/safe_paths.h"

namespace velka {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Null in gives null out, so lookups chain: member(member(x, "a"), "b") is null when any step is
// missing.
const json* member(const json* value, const std::string& key) {
  if (value == nullptr || !value->is_object()) return nullptr;
  const auto found = value->find(key);
  return found == value->end() ? nullptr : &*found;
}

// The manifest key as a path relative to the runtime folder; none when it could leave it.
std::optional<fs::path> contained_path(const std::string& key) {
  if (!stays_inside(key)) return std::nullopt;
  // Normalizing makes "bin/./java" equal "bin/java" for the program comparison in `add_entry`.
  return fs::path(key).lexically_normal();
}

// Accepts non-negative integers stored signed or unsigned; -1, 1.5 or "10" give none, and 1024
// gives 1024.
std::optional<std::uint64_t> byte_count(const json* value) {
  if (value == nullptr) return std::nullopt;
  if (value->is_number_unsigned()) return value->get<std::uint64_t>();
  if (value->is_number_integer() && value->get<std::int64_t>() >= 0) {
    return static_cast<std::uint64_t>(value->get<std::int64_t>());
  }
  return std::nullopt;
}

std::optional<std::string> text(const json* value) {
  if (value == nullptr || !value->is_string()) return std::nullopt;
  return value->get<std::string>();
}

// Any missing piece stays none. `executable` is set only by a JSON true, so the string "true"
// leaves it false.
DownloadItem runtime_file(const json& entry, fs::path path) {
  const json* raw = member(member(&entry, "downloads"), "raw");
  const json* executable = member(&entry, "executable");
  return DownloadItem{
      .size = byte_count(member(raw, "size")),
      .path = std::move(path),
      .sha1 = text(member(raw, "sha1")),
      .copy_from = std::nullopt,
      .url = text(member(raw, "url")),
      .executable = executable != nullptr && executable->is_boolean() && executable->get<bool>(),
  };
}

Error unsafe_path(const std::string& key) {
  return fail(ErrorKind::invalid, "unsafe path in Java runtime manifest: {}", key);
}

Status add_entry(RuntimePlan& plan, const std::string& key, const json& entry,
                 const fs::path& runtime_dir) {
  const std::optional<std::string> type = text(member(&entry, "type"));
  // Links and other kinds are skipped silently, not treated as errors.
  if (type != "directory" && type != "file") return {};
  const std::optional<fs::path> relative = contained_path(key);
  if (!relative) return unsafe_path(key);
  if (type == "directory") {
    plan.folders.push_back(runtime_dir / *relative);
    return {};
  }
  // A file key such as "bin/", or one that normalizes to ".", names the folder rather than a file.
  if (!relative->has_filename() || *relative == ".") return unsafe_path(key);
  DownloadItem file = runtime_file(entry, runtime_dir / *relative);
  // A program is run once it is in place (java makes the class data archive), so it is
  // never taken without a checksum to verify it against.
  if (file.executable && !file.sha1) {
    return fail(ErrorKind::invalid, "no SHA-1 for the program {} in the Java runtime manifest",
                key);
  }
  // Compared with the platform's relative program path; a later key that normalizes to the same
  // path replaces the earlier `plan.java`.
  if (*relative == fs::path(platform::platform_values().java_window_program)) {
    plan.java = std::move(file);
  } else {
    plan.files.push_back(std::move(file));
  }
  return {};
}

void create_folders(const std::vector<fs::path>& folders) {
  for (const fs::path& folder : folders) {
    std::error_code ignored;
    // Errors are ignored here and reported by nothing in this step.
    fs::create_directories(folder, ignored);
  }
}

}  // namespace

Result<nlohmann::json> http_get_json(const std::string& url, const net::HttpAgent& agent,
                                     const JsonShape& kept) {
  const net::HttpResult reply = agent.get(url);
  // A transport failure keeps the client's message and kind.
  if (!reply) return Error{reply.error().message, reply.error().kind};
  return parse_json_kept(reply->body, kept);
}

// Each shape points at the one declared before it, so the members must stay in this declaration
// order: root, then the platform, then the component array (only element 0 is kept), then
// manifest, then url. Copying is deleted because the shapes and the lambda hold addresses inside
// this object.
RuntimeIndexShape::RuntimeIndexShape(const std::string& platform)
    : manifest_(json_members({{"url", &json_scalar()}})),
      release_(json_members({{"manifest", &manifest_}})),
      releases_{.member = {},
                .element = [this](std::size_t index) { return index == 0 ? &release_ : nullptr; }},
      component_(json_members({{java_runtime_component, &releases_}})),
      root_(json_members({{platform, &component_}})) {}

// Built in the same chain as the index shape: root, "files", each entry, "downloads", "raw", and
// the three scalars.
RuntimeManifestShape::RuntimeManifestShape()
    : raw_(json_members(
          {{"size", &json_scalar()}, {"sha1", &json_scalar()}, {"url", &json_scalar()}})),
      downloads_(json_members({{"raw", &raw_}})),
      entry_(json_members(
          {{"type", &json_scalar()}, {"downloads", &downloads_}, {"executable", &json_scalar()}})),
      files_(json_each_member(entry_)),
      root_(json_members({{"files", &files_}})) {
  // Runs once per entry while parsing. Entries that are neither folders nor files are dropped
  // without being counted. Each kept one is counted, and the first one past the limit, e.g. the
  // 20001st, latches `overflowed_` so that it and every later entry are dropped.
  entry_.stays = [this](const json& entry) {
    const std::optional<std::string> type = text(member(&entry, "type"));
    if (type != "directory" && type != "file") return false;
    overflowed_ = overflowed_ || ++entries_ > max_runtime_manifest_entries;
    return !overflowed_;
  };
}

Result<std::string> runtime_manifest_url(const nlohmann::json& index, const std::string& platform) {
  const json* releases = member(member(&index, platform), java_runtime_component);
  // Only the first release is read; a missing, non-array or empty list ends in "not found".
  const json* first = releases != nullptr && releases->is_array() && !releases->empty()
                          ? &releases->front()
                          : nullptr;
  const std::optional<std::string> url = text(member(member(first, "manifest"), "url"));
  if (!url) return fail(ErrorKind::invalid, "Java runtime manifest not found");
  return *url;
}

Result<RuntimePlan> runtime_plan(const nlohmann::json& manifest,
                                 const std::filesystem::path& runtime_dir) {
  const json* files = member(&manifest, "files");
  if (files == nullptr || !files->is_object()) {
    return fail(ErrorKind::invalid, "bad Java runtime manifest");
  }
  RuntimePlan plan;
  // The first bad entry ends the plan; no partial plan is returned.
  for (const auto& [key, entry] : files->items()) {
    if (Status added = add_entry(plan, key, entry, runtime_dir); !added) {
      return added.failure();
    }
  }
  return plan;
}

Result<nlohmann::json> http_get_runtime_manifest(const std::string& url,
                                                 const net::HttpAgent& agent) {
  const RuntimeManifestShape kept;
  Result<json> manifest = http_get_json(url, agent, kept.shape());
  // Overflow is reported only after a successful parse; a failed parse returns its own error.
  if (manifest && kept.overflowed()) {
    return fail(ErrorKind::invalid,
                "the Java runtime manifest lists more than {} folders and files",
                max_runtime_manifest_entries);
  }
  return manifest;
}

Status download_java_runtime(InstallProgress& progress, const JavaRuntimeContext& context) {
  progress.set_stage("Java runtime download");
  const net::HttpAgent& agent = context.fetch.agent;
  // The index is read through a platform-specific shape, so only that platform's branch is kept.
  const Result<json> index =
      http_get_json(context.index_url, agent, RuntimeIndexShape(context.platform).shape());
  if (!index) return index.failure();
  const Result<std::string> manifest_url = runtime_manifest_url(*index, context.platform);
  if (!manifest_url) return manifest_url.failure();
  const Result<json> manifest = http_get_runtime_manifest(*manifest_url, agent);
  if (!manifest) return manifest.failure();
  Result<RuntimePlan> plan = runtime_plan(*manifest, context.runtime_dir);
  if (!plan) return plan.failure();

  create_folders(plan->folders);
  // All files except the program go in one batch sharing the fetch workers; the first failure
  // stops the install.
  if (Status placed = fetch_all(std::move(plan->files), progress, false, context.fetch); !placed) {
    return placed;
  }
  // `bin/java` alone in the last batch: a runtime cut short is never taken as complete.
  if (plan->java) {
    // Fetched only after every other file is in place, so the program's presence means the batch
    // before it completed.
    Status placed = fetch_all({std::move(*plan->java)}, progress, false, context.fetch);
    if (!placed) return placed;
  }
  std::error_code error;
  // Checked even when the manifest listed no program, which then ends here with "Java runtime did
  // not install".
  if (!fs::is_regular_file(javaw_path(context.runtime_dir), error)) {
    return fail("Java runtime did not install");
  }
  return {};
}

}  // namespace velka
