#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "install/fetcher.h"
#include "install/install_progress.h"
#include "install/java_runtime.h"
#include "util/json_document.h"
#include "util/result.h"

// The download of the runtime through the publisher's runtime index and manifest.
namespace velka {

namespace net {
class HttpAgent;
}

// A GET whose reply body is parsed as JSON, keeping what `kept` names; the HTTP client's or
// the JSON reader's error.
Result<nlohmann::json> http_get_json(const std::string& url, const net::HttpAgent& agent,
                                     const JsonShape& kept = json_whole());

// What `runtime_manifest_url` reads of the index for `platform`.
class RuntimeIndexShape {
 public:
  explicit RuntimeIndexShape(const std::string& platform);
  RuntimeIndexShape(const RuntimeIndexShape&) = delete;
  RuntimeIndexShape& operator=(const RuntimeIndexShape&) = delete;
  const JsonShape& shape() const { return root_; }

 private:
  JsonShape manifest_;
  JsonShape release_;
  JsonShape releases_;
  JsonShape component_;
  JsonShape root_;
};

// A real runtime lists some hundreds of folders and files. A plan holds each one a manifest
// lists, so a manifest that lists more than this is refused rather than allowed to take the
// memory.
inline constexpr std::size_t max_runtime_manifest_entries = 20'000;

// What `runtime_plan` reads of a manifest: of each folder and file of "files", what it says
// of its download. The other entries, and the folders and files past
// `max_runtime_manifest_entries`, are dropped as they are read.
class RuntimeManifestShape {
 public:
  RuntimeManifestShape();
  RuntimeManifestShape(const RuntimeManifestShape&) = delete;
  RuntimeManifestShape& operator=(const RuntimeManifestShape&) = delete;
  const JsonShape& shape() const { return root_; }
  // Whether the manifest listed more folders and files than it may.
  bool overflowed() const { return overflowed_; }

 private:
  JsonShape raw_;
  JsonShape downloads_;
  JsonShape entry_;
  JsonShape files_;
  JsonShape root_;
  std::size_t entries_ = 0;
  bool overflowed_ = false;
};

// The manifest at `url`, read by `RuntimeManifestShape`; the HTTP client's or the JSON
// reader's error, or "the Java runtime manifest lists more than 20000 folders and files".
Result<nlohmann::json> http_get_runtime_manifest(const std::string& url,
                                                 const net::HttpAgent& agent);

// The address of the runtime component's manifest that the index lists for the platform;
// "Java runtime manifest not found" when any key on the way is missing or of another kind.
Result<std::string> runtime_manifest_url(const nlohmann::json& index, const std::string& platform);

// What a runtime manifest asks for below the runtime folder. The files the manifest flags
// executable are items marked `executable`.
struct RuntimePlan {
  std::vector<std::filesystem::path> folders;
  std::vector<DownloadItem> files;   // in the manifest's key order, without `bin/java`
  std::optional<DownloadItem> java;  // `bin/java`, fetched after every other file
};

// Reads the manifest's "files": folders and files; links and other kinds make nothing.
// Fails with "bad Java runtime manifest" without a "files" object, and on any folder or
// file path that would leave the runtime folder (absolute, or with a ".." part).
Result<RuntimePlan> runtime_plan(const nlohmann::json& manifest,
                                 const std::filesystem::path& runtime_dir);

// The download steps of `install_java_runtime`, up to and including the check that
// `bin/java` is now in place.
Status download_java_runtime(InstallProgress& progress, const JavaRuntimeContext& context);

}  // namespace velka
