/*
 * Builds a complete set of install downloads in memory, keyed by address path: a Java runtime with
 * its manifests, a Fabric profile, a version document with libraries and a client jar, an asset
 * index with objects, and the mods. Every byte string is derived from a name, so the same shape
 * gives the same files, hashes and sizes on every run. The documents describe each download by
 * SHA-1, size and address, and context() hands them to an install. InstallFixtureServer serves the
 * stored bytes over a loopback HTTP server, counting requests per path and calling an optional
 * hook. write_official_launcher lays the same files out on disk as a local launcher folder.
 */
#include "tools/make_install_fixture.h"

#include <httplib.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <random>
#include <stdexcept>
#include <utility>
#include <vector>

#include "harness/http_server.h"
#include "harness/whole_file.h"
#include "install/java_runtime.h"
#include "install/library_items.h"
#include "platform/platform_values.h"
#include "util/path_text.h"
#include "util/sha1.h"

namespace velka::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// A byte-wise hash of the name (each byte XORed in, then a multiply), so one name always seeds the
// generator the same way.
std::uint64_t seed_of(std::string_view name) {
  std::uint64_t hash = 0xcbf29ce484222325;
  for (const char c : name) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3;
  }
  return hash;
}

// Bytes of a length drawn from `range`, the same for the same name on every run.
std::string bytes_for(std::string_view name, std::pair<std::size_t, std::size_t> range) {
  // The length is drawn first and the bytes after it, so one name and one range always give the
  // same bytes. A fixed size is the range {size, size}.
  std::mt19937_64 random(seed_of(name));
  const std::size_t size =
      std::uniform_int_distribution<std::size_t>(range.first, range.second)(random);
  std::string bytes(size, '\0');
  for (std::size_t offset = 0; offset < size; offset += sizeof(std::uint64_t)) {
    const std::uint64_t word = random();
    // The last word may be cut short. For size 10, the offsets are 0 and 8, and the second copy
    // takes min(8, 2) = 2 bytes.
    std::memcpy(bytes.data() + offset, &word, std::min(sizeof word, size - offset));
  }
  return bytes;
}

std::string bytes_for(std::string_view name, std::size_t size) {
  return bytes_for(name, {size, size});
}

// Two systems the version document's rules name besides the one this build is for.
std::pair<std::string, std::string> other_rules_os_names() {
  // With this build's name among the three, two remain. For "linux", that is "windows" then "osx".
  std::vector<std::string> others;
  for (const char* name : {"windows", "osx", "linux"}) {
    if (name != rules_os_name()) others.emplace_back(name);
  }
  return {others[0], others[1]};
}

std::string sha1_of(std::string_view bytes) {
  Sha1 digest;
  digest.update(bytes);
  return digest.finish();
}

// Size, SHA-1 and address, as the documents describe a download.
json described(const std::string& bytes, const std::string& url) {
  return {{"sha1", sha1_of(bytes)}, {"size", bytes.size()}, {"url", url}};
}

void write_file(const fs::path& path, std::string_view bytes, bool executable = false) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (executable) fs::permissions(path, fs::perms(0755));
}

// For index 3, this is "com/example/lib-3/1.0/lib-3-1.0.jar".
std::string library_path(std::size_t index) {
  const std::string artifact = "lib-" + std::to_string(index);
  return "com/example/" + artifact + "/1.0/" + artifact + "-1.0.jar";
}

// The bit-by-bit CRC-32 that zip headers carry. 0 - (crc & 1) is all ones only when the low bit is
// set, so the polynomial is XORed in just then. The result is inverted at the end.
std::uint32_t crc32_of(std::string_view bytes) {
  std::uint32_t crc = 0xFFFFFFFF;
  for (const char byte : bytes) {
    crc ^= static_cast<unsigned char>(byte);
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
  }
  return ~crc;
}

// Each value in as many bytes as it says, least significant first.
void put_little_endian(std::string& out,
                       std::initializer_list<std::pair<std::uint32_t, int>> fields) {
  for (const auto& [value, bytes] : fields) {
    // For {0x1234, 2}, 0x34 is appended, then 0x12.
    for (int i = 0; i < bytes; ++i) out += static_cast<char>(value >> (8 * i) & 0xFF);
  }
}

}  // namespace

// Builds a zip holding one uncompressed entry, so the compressed and uncompressed sizes are the
// same value. The local header takes 30 bytes, so the central directory starts at 30 + name +
// content. It takes 46 + name bytes; for "loader.bin", that is 56.
std::string stored_zip(std::string_view name, std::string_view content) {
  const auto size = static_cast<std::uint32_t>(content.size());
  const auto name_length = static_cast<std::uint32_t>(name.size());
  const std::uint32_t crc = crc32_of(content);
  // What both headers say of the file: version 2.0 needed, no flags, stored, dated
  // 1980-01-01, then its check value, sizes and name length.
  const auto describe_file = [&](std::string& out) {
    put_little_endian(out, {{20, 2}, {0, 2}, {0, 2}, {0, 2}, {0x21, 2}, {crc, 4}, {size, 4}});
    put_little_endian(out, {{size, 4}, {name_length, 2}});
  };
  std::string zip;
  put_little_endian(zip, {{0x04034b50, 4}});  // local file header
  describe_file(zip);
  put_little_endian(zip, {{0, 2}});  // no extra field
  zip += name;
  zip += content;
  const auto directory_offset = static_cast<std::uint32_t>(zip.size());
  put_little_endian(zip, {{0x02014b50, 4}, {20, 2}});  // central directory header, made by 2.0
  describe_file(zip);
  // No extra field or comment, disk 0, no attributes, the local header at offset 0.
  put_little_endian(zip, {{0, 2}, {0, 2}, {0, 2}, {0, 2}, {0, 4}, {0, 4}});
  zip += name;
  const auto directory_size = static_cast<std::uint32_t>(zip.size()) - directory_offset;
  // End of central directory record: one disk, one entry, no comment.
  put_little_endian(zip, {{0x06054b50, 4}, {0, 2}, {0, 2}, {1, 2}, {1, 2}});
  put_little_endian(zip, {{directory_size, 4}, {directory_offset, 4}, {0, 2}});
  return zip;
}

// make_version_document must run before make_assets. It assigns `version` whole, and
// set_asset_index then adds "assetIndex" to it; in the other order that key would be wiped.
InstallFixture::InstallFixture(std::string base_url, const InstallFixtureShape& shape)
    : base_url_(std::move(base_url)) {
  make_runtime(shape);
  make_fabric_profile(shape);
  make_version_document(shape);
  make_assets(shape);
  make_mods(shape);
}

void InstallFixture::make_runtime(const InstallFixtureShape& shape) {
  const std::optional<std::string> java = read_whole_file(shape.java_program);
  // Throws when the Java program cannot be read, so no fixture is built without a runnable java.
  if (!java) throw std::runtime_error("cannot read " + path_text(shape.java_program));
  // Manifest keys use "/" on every system.
  const auto& values = platform::platform_values();
  // Both the window and console programs get the same script, marked executable. If the two paths
  // match, the second assignment replaces the first.
  runtime_[fs::path(values.java_window_program).generic_string()] = {*java, true};
  runtime_[fs::path(values.java_console_program).generic_string()] = {*java, true};
  runtime_["release"] = {"JAVA_VERSION=\"25.0.1\"\n", false};
  runtime_["lib/modules"] = {bytes_for("runtime-modules", shape.runtime_modules_size), false};
  for (std::size_t i = 0; i < shape.runtime_files; ++i) {
    // Every third file, from index 0, is an executable under bin/. For runtime_files 4, these are
    // bin/tool-0, lib/part-1, lib/part-2 and bin/tool-3.
    const std::string name = (i % 3 == 0 ? "bin/tool-" : "lib/part-") + std::to_string(i);
    runtime_[name] = {bytes_for(name, shape.runtime_size), i % 3 == 0};
  }
  // Directory and link entries have no download, so only the files in runtime_ are served.
  json files = {{"bin", {{"type", "directory"}}},
                {"lib", {{"type", "directory"}}},
                {"conf", {{"type", "directory"}}},
                {"bin/jexec", {{"type", "link"}, {"target", "../lib/jexec"}}}};
  for (const auto& [name, file] : runtime_) {
    const std::string address = put("/runtime/files/" + name, file.bytes);
    files[name] = {{"type", "file"},
                   {"executable", file.executable},
                   {"downloads", {{"raw", described(file.bytes, address)}}}};
  }
  const std::string manifest = put("/runtime/manifest.json", json{{"files", files}}.dump());
  const json release = json::array({{{"manifest", {{"url", manifest}}}}});
  // The other system's key beside this one's, with nothing in it.
  const std::string this_platform(platform::platform_values().java_runtime_platform);
  // A "windows-x64" build names "linux" as the other key, and any other build names "windows-x64".
  const std::string other_platform = this_platform == "windows-x64" ? "linux" : "windows-x64";
  put("/runtime/all.json", json{{this_platform, {{java_runtime_component, release}}},
                                {other_platform, {{java_runtime_component, json::array()}}}}
                               .dump());
}

void InstallFixture::make_fabric_profile(const InstallFixtureShape& shape) {
  json libraries = json::array();
  for (std::size_t i = 0; i < shape.fabric_libraries; ++i) {
    const std::string name = "net.fabricmc.test:fabric-lib-" + std::to_string(i) + ":1.0";
    // Each library is served under /maven/ at its Maven path. Its entry gives the base address,
    // SHA-1 and size, and libraries_ keeps the bytes for write_official_launcher.
    const std::string relative = fabric_relative_path(name);
    const std::string bytes = bytes_for(relative, shape.library_size);
    put("/maven/" + relative, bytes);
    libraries_[relative] = bytes;
    libraries.push_back({{"name", name},
                         {"url", url("/maven/")},
                         {"sha1", sha1_of(bytes)},
                         {"size", bytes.size()}});
  }
  // Like the real loader entry: neither size nor hash, so only its zip form vouches for it.
  const std::string loader = "net.fabricmc:fabric-loader:0.19.5";
  const std::string loader_path = fabric_relative_path(loader);
  // The loader's bytes are a stored zip around derived content, served and kept like the other
  // libraries.
  libraries_[loader_path] = stored_zip("loader.bin", bytes_for(loader_path, shape.library_size));
  put("/maven/" + loader_path, libraries_[loader_path]);
  libraries.push_back({{"name", loader}, {"url", url("/maven/")}});
  fabric = {{"id", "fabric-loader-0.19.5-26.2"},
            {"inheritsFrom", "26.2"},
            {"mainClass", "net.fabricmc.loader.impl.launch.knot.KnotClient"},
            {"arguments", {{"game", json::array()}, {"jvm", json::array()}}},
            {"libraries", libraries}};
}

void InstallFixture::make_version_document(const InstallFixtureShape& shape) {
  json libraries = json::array();
  for (std::size_t i = 0; i < shape.vanilla_libraries; ++i) {
    const std::string relative = library_path(i);
    const std::string bytes = bytes_for(relative, shape.library_size);
    libraries_[relative] = bytes;
    json entry = {
        {"name", "com.example:lib-" + std::to_string(i) + ":1.0"},
        {"downloads", {{"artifact", described(bytes, put("/libraries/" + relative, bytes))}}}};
    entry["downloads"]["artifact"]["path"] = relative;
    // Indices 1, 5, 9 and so on carry a rule that allows only this system, so they still apply
    // here.
    if (i % 4 == 1)
      entry["rules"] = json::array({{{"action", "allow"}, {"os", {{"name", rules_os_name()}}}}});
    libraries.push_back(entry);
  }
  const auto [first_other_os, second_other_os] = other_rules_os_names();
  for (std::size_t i = 0; i < shape.other_os_libraries; ++i) {
    // These indices continue after the vanilla ones, so paths don't collide. Their hash is of the
    // path text and their size is 1. Nothing is put at their address and they are not in
    // libraries_, so a request for one is answered 404, and write_official_launcher leaves them
    // out.
    const std::string relative = library_path(shape.vanilla_libraries + i);
    json entry = {
        {"name", "com.example:lib-" + std::to_string(shape.vanilla_libraries + i) + ":1.0"},
        {"downloads",
         {{"artifact",
           {{"path", relative},
            {"sha1", sha1_of(relative)},
            {"size", 1},
            {"url", url("/libraries/" + relative)}}}}},
        {"rules", json::array({{{"action", "allow"},
                                {"os", {{"name", i % 2 ? second_other_os : first_other_os}}}}})}};
    libraries.push_back(entry);
  }
  client_jar_ = bytes_for("client-jar", shape.client_jar_size);
  version = {{"id", "26.2"},
             {"assets", "32"},
             {"downloads", {{"client", described(client_jar_, put("/client.jar", client_jar_))}}},
             {"libraries", libraries},
             {"mainClass", "net.minecraft.client.main.Main"},
             {"arguments", {{"game", json::array()}, {"jvm", json::array()}}}};
}

void InstallFixture::make_assets(const InstallFixtureShape& shape) {
  json objects = json::object();
  std::vector<std::string> hashes;
  for (std::size_t i = 0; i < shape.asset_objects; ++i) {
    const std::string bytes = bytes_for("asset-" + std::to_string(i), shape.asset_size);
    const std::string hash = sha1_of(bytes);
    put("/objects/" + hash.substr(0, 2) + "/" + hash, bytes);
    hashes.push_back(hash);
    objects["minecraft/sounds/sound-" + std::to_string(i) + ".ogg"] = {{"hash", hash},
                                                                       {"size", bytes.size()}};
  }
  // Extra names reuse the served objects in turn, so several names share one object. The check on
  // `hashes` keeps the modulo from dividing by zero when there are no objects. The size comes from
  // the bytes already put.
  for (std::size_t i = 0; i < shape.repeated_asset_names && !hashes.empty(); ++i) {
    const std::string& hash = hashes[i % hashes.size()];
    objects["minecraft/lang/copy-" + std::to_string(i) + ".json"] = {
        {"hash", hash}, {"size", served("/objects/" + hash.substr(0, 2) + "/" + hash)->size()}};
  }
  set_asset_index({{"objects", objects}});
}

void InstallFixture::make_mods(const InstallFixtureShape& shape) {
  mods = mod_table();
  for (ModEntry& row : mods) {
    // With table_mod_sizes, the table's own size is used; otherwise a size from 100 to 900 is
    // drawn per slug. Either way, the row's address, size and hash are then set to what is served.
    const std::string bytes = shape.table_mod_sizes ? bytes_for("mod-" + row.slug, row.size)
                                                    : bytes_for("mod-" + row.slug, {100, 900});
    row.url = put("/mods/" + row.slug, bytes);
    row.size = bytes.size();
    row.sha1 = sha1_of(bytes);
  }
}

// Can be called again to replace the index. It re-serves the text and rewrites
// version["assetIndex"], and contexts made afterwards carry the new version document.
void InstallFixture::set_asset_index(const nlohmann::json& index) {
  asset_index_ = index;
  const std::string text = index.dump();
  json description = described(text, put("/indexes/32.json", text));
  description["id"] = "32";
  version["assetIndex"] = description;
}

// A later put for the same path replaces the earlier bytes.
std::string InstallFixture::put(const std::string& path, std::string bytes) {
  served_[path] = std::move(bytes);
  return url(path);
}

const std::string* InstallFixture::served(const std::string& path) const {
  const auto found = served_.find(path);
  return found == served_.end() ? nullptr : &found->second;
}

InstallFixtureShape window_fixture_shape(const std::filesystem::path& java_program) {
  InstallFixtureShape shape;
  shape.java_program = java_program;
  return shape;
}

InstallContext InstallFixture::context(const std::filesystem::path& data_root,
                                       std::optional<std::filesystem::path> official) const {
  using std::chrono::milliseconds;
  // The documents are serialized at each call, so changes made to them before the call are
  // included. Each fetch retry waits 1 ms, keeping retries quick.
  return InstallContext{
      .layout = DataLayout(data_root),
      .find_official_launcher_dir = [official] { return official; },
      .version_json = version.dump(),
      .fabric_json = fabric.dump(),
      .asset_object_base = url("/objects"),
      .java_runtime_index_url = url("/runtime/all.json"),
      .java_runtime_platform = std::string(platform::platform_values().java_runtime_platform),
      .os_name = std::string(rules_os_name()),
      .mods = mods,
      .fetch = FetchOptions{.attempt_waits = {milliseconds(1), milliseconds(1)}}};
}

void InstallFixture::write_official_launcher(const std::filesystem::path& folder) const {
  const fs::path runtime = folder / "runtime" / java_runtime_component /
                           platform::platform_values().java_runtime_platform;
  for (const auto& [name, file] : runtime_) write_file(runtime / name, file.bytes, file.executable);
  write_file(folder / "versions" / "26.2" / "26.2.jar", client_jar_);
  for (const auto& [relative, bytes] : libraries_)
    write_file(folder / "libraries" / relative, bytes);
  write_file(folder / "assets" / "indexes" / "32.json", asset_index_.dump());
  // Repeated names point at the same object, so its file is written once per name. Entries with no
  // served bytes are skipped.
  for (const auto& [name, entry] : asset_index_["objects"].items()) {
    const std::string hash = entry["hash"];
    const std::string relative = "objects/" + hash.substr(0, 2) + "/" + hash;
    if (const std::string* bytes = served("/" + relative)) {
      write_file(folder / "assets" / relative, *bytes);
    }
  }
}

// fixture_ is built from http_'s base address, so http_ must be initialized first.
InstallFixtureServer::InstallFixtureServer(const InstallFixtureShape& shape)
    : http_(std::make_unique<HttpServer>()),
      fixture_(std::make_unique<InstallFixture>(http_->base_url(), shape)) {
  http_->server().Get("/(.*)",
                      [this](const httplib::Request& request, httplib::Response& response) {
                        answer(request.path, response);
                      });
}

InstallFixtureServer::~InstallFixtureServer() {
  // Stops the server before fixture_ goes. The handler captures `this` and streams from the
  // fixture's bytes, so no request may still be running when those are destroyed.
  http_.reset();
}

// The count is raised and the hook copied under the lock, and the hook runs after the lock is
// released. A slow hook does not hold up other requests' counting, and on_request may replace it
// meanwhile. Unknown paths are counted too, then answered 404.
void InstallFixtureServer::answer(const std::string& path, httplib::Response& response) {
  std::function<void(const std::string&)> hook;
  {
    const std::lock_guard lock(mutex_);
    ++counts_[path];
    hook = hook_;
  }
  if (hook) hook(path);
  const std::string* bytes = fixture_->served(path);
  if (bytes == nullptr) {
    response.status = 404;
    return;
  }
  // Streamed from the fixture's own copy: large fixtures are not copied per request.
  response.set_content_provider(
      bytes->size(), "application/octet-stream",
      [bytes](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
        // Each call writes at most 256 KiB from the offset asked for, so a 600 KiB file takes at
        // least three calls. The pointer stays valid as long as fixture_ lives.
        return sink.write(bytes->data() + offset, std::min<std::size_t>(length, 256 * 1024));
      });
}

std::size_t InstallFixtureServer::requests() {
  const std::lock_guard lock(mutex_);
  std::size_t total = 0;
  for (const auto& [path, count] : counts_) total += count;
  return total;
}

std::map<std::string, std::size_t> InstallFixtureServer::requests_by_path() {
  const std::lock_guard lock(mutex_);
  return counts_;
}

void InstallFixtureServer::reset_counts() {
  const std::lock_guard lock(mutex_);
  counts_.clear();
}

// An empty function turns the hook off.
void InstallFixtureServer::on_request(std::function<void(const std::string& path)> hook) {
  const std::lock_guard lock(mutex_);
  hook_ = std::move(hook);
}

}  // namespace velka::test
