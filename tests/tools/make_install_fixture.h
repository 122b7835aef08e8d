#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "install/installer.h"
#include "install/mod_table.h"

namespace httplib {
struct Response;
}

namespace velka::test {

class HttpServer;

// A zip archive holding one stored (uncompressed) file: the smallest real Java archive.
std::string stored_zip(std::string_view name, std::string_view content);

// How large a fixture install is. Every file is made of pseudo-random bytes, the same on every
// run; lengths are drawn from the ranges given.
struct InstallFixtureShape {
  std::size_t vanilla_libraries = 6;     // game libraries that the rules allow on this system
  std::size_t other_os_libraries = 2;    // guarded by other systems' rules: never fetched here
  std::size_t fabric_libraries = 3;      // with size and SHA-1; the loader jar comes on top
  std::size_t asset_objects = 20;        // distinct hashes in the asset index
  std::size_t repeated_asset_names = 4;  // further names for hashes listed already
  std::size_t runtime_files = 5;         // besides bin/java, release and lib/modules
  std::pair<std::size_t, std::size_t> asset_size = {16, 2048};
  std::pair<std::size_t, std::size_t> library_size = {64, 4096};
  std::pair<std::size_t, std::size_t> runtime_size = {64, 4096};
  std::size_t client_jar_size = 8192;
  std::size_t runtime_modules_size = 8192;
  bool table_mod_sizes = false;        // mods as long as the real table's, else a few hundred bytes
  std::filesystem::path java_program;  // served as the runtime's bin/java
};

// The default shape with `java_program` as the runtime's bin/java: what the window tests
// serve, and what their launcher child builds its documents from.
InstallFixtureShape window_fixture_shape(const std::filesystem::path& java_program);

// One file of the Java runtime, by its path relative to the runtime folder.
struct FixtureRuntimeFile {
  std::string bytes;
  bool executable = false;
};

// A complete game setup whose documents (version document, Fabric profile, asset index, runtime
// index and manifest) and mod table name files by their true sizes and SHA-1s, all served
// from `base_url`. Tests may edit the documents before taking a context.
class InstallFixture {
 public:
  InstallFixture(std::string base_url, const InstallFixtureShape& shape);

  nlohmann::json version;  // the game's version document
  nlohmann::json fabric;   // the Fabric profile
  std::vector<ModEntry> mods;

  // An install context for `data_root` that reaches only this fixture's server, with the
  // official launcher's folder `official` (none: there is none).
  InstallContext context(const std::filesystem::path& data_root,
                         std::optional<std::filesystem::path> official = std::nullopt) const;

  // Lays out the official launcher's folder as a complete install of this setup leaves it:
  // runtime, game jar, libraries, asset index and objects (no mods: it has none of ours).
  void write_official_launcher(const std::filesystem::path& folder) const;

  // Serves `index` as the asset index and makes the version document describe it.
  void set_asset_index(const nlohmann::json& index);
  const nlohmann::json& asset_index() const { return asset_index_; }

  // Serves `bytes` at `path` (which starts with "/"); returns its address.
  std::string put(const std::string& path, std::string bytes);
  // The bytes served at `path`; none when nothing is.
  const std::string* served(const std::string& path) const;
  std::string url(const std::string& path) const { return base_url_ + path; }

  const std::map<std::string, FixtureRuntimeFile>& runtime_files() const { return runtime_; }
  // Library files by their path relative to the libraries folder.
  const std::map<std::string, std::string>& library_files() const { return libraries_; }

 private:
  void make_runtime(const InstallFixtureShape& shape);
  void make_version_document(const InstallFixtureShape& shape);
  void make_fabric_profile(const InstallFixtureShape& shape);
  void make_assets(const InstallFixtureShape& shape);
  void make_mods(const InstallFixtureShape& shape);

  std::string base_url_;
  std::map<std::string, std::string> served_;
  std::map<std::string, FixtureRuntimeFile> runtime_;
  std::map<std::string, std::string> libraries_;
  std::string client_jar_;
  nlohmann::json asset_index_;
};

// A loopback server that serves one fixture and counts the requests it answers.
class InstallFixtureServer {
 public:
  explicit InstallFixtureServer(const InstallFixtureShape& shape);
  ~InstallFixtureServer();
  InstallFixtureServer(const InstallFixtureServer&) = delete;
  InstallFixtureServer& operator=(const InstallFixtureServer&) = delete;

  InstallFixture& fixture() { return *fixture_; }
  const InstallFixture& fixture() const { return *fixture_; }

  // Requests answered since the last reset, in all and by path.
  std::size_t requests();
  std::map<std::string, std::size_t> requests_by_path();
  void reset_counts();

  // Called with each request's path before it is answered.
  void on_request(std::function<void(const std::string& path)> hook);

 private:
  void answer(const std::string& path, httplib::Response& response);

  std::unique_ptr<HttpServer> http_;
  std::unique_ptr<InstallFixture> fixture_;
  std::mutex mutex_;
  std::map<std::string, std::size_t> counts_;
  std::function<void(const std::string&)> hook_;
};

}  // namespace velka::test
