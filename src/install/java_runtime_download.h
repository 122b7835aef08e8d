#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "install/fetcher.h"
#include "install/install_progress.h"
#include "install/java_runtime.h"
#include "util/result.h"

// The download of the runtime through the publisher's runtime index and manifest.
namespace velka {

namespace net {
class HttpAgent;
}

// A GET whose reply body is parsed as JSON; the HTTP client's or the JSON reader's error.
Result<nlohmann::json> http_get_json(const std::string& url, const net::HttpAgent& agent);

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
