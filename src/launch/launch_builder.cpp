/*
 * Turns the settings, one identity and the embedded version documents into a `LaunchSpec`: the
 * program, the arguments, the working folder, the log file, the marker folder and the server to
 * join. `build_launch_spec` parses both documents and resolves the Java program and the libraries.
 * It then builds the placeholder table and appends arguments in a fixed order: options the
 * launcher chooses, the version's and Fabric's JVM lists, the player's extra options, the main
 * class, the version's game list, the window size and a quick-play server. Any failing step
 * returns its error, except the write to the options file, which may fail without stopping the
 * build.
 */
#include "launch/launch_builder.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <system_error>
#include <utility>

#include "install/document_values.h"
#include "install/java_runtime.h"
#include "install/library_items.h"
#include "install/options_file.h"
#include "install/version_documents.h"
#include "launch/launch_arguments.h"
#include "logs/game_logs.h"
#include "platform/platform_values.h"
#include "platform/system_facts.h"
#include "util/path_text.h"
#include "util/plain_decimal.h"
#include "util/unicode.h"

namespace velka {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using Args = std::vector<std::string>;

struct Documents {
  json version;
  json fabric;
};

// Both documents must parse; the first failure's error is returned.
Result<Documents> parse_documents(const LaunchContext& context) {
  auto version = parse_version_document(context.version_document);
  if (!version) return Error{version.error()};
  auto fabric = parse_version_document(context.fabric_document);
  if (!fabric) return Error{fabric.error()};
  return Documents{std::move(*version), std::move(*fabric)};
}

fs::path absolute_or_as_given(const fs::path& path) {
  std::error_code error;
  auto absolute = fs::absolute(path, error);
  // If the absolute form cannot be found, the path is kept as given, even when it is relative.
  return error ? path : absolute;
}

// An existing file after following links; a folder does not count.
bool is_existing_file(const fs::path& path) {
  std::error_code error;
  // An error, such as a missing entry, counts as no file.
  return fs::is_regular_file(path, error);
}

// The configured Java program, else the launcher's own runtime. A relative configured path
// is taken from the launcher's folder, where it was checked, not from the game folder the
// game starts in.
Result<fs::path> java_program(std::string_view java_path, const DataLayout& layout) {
  // An empty path means no Java program is configured; the caller has already trimmed blanks away.
  if (java_path.empty()) {
    auto own = javaw_path(layout.runtime_dir());
    if (!is_existing_file(own)) return Error{std::string(kRuntimeMissingError)};
    return own;
  }
  const fs::path custom = path_from_utf8(java_path);
  if (!is_existing_file(custom)) return Error{std::string(kCustomJavaMissingError)};
  return absolute_or_as_given(custom);
}

std::string class_path(const std::vector<fs::path>& libraries) {
  std::string text;
  for (const auto& library : libraries) {
    // The separator goes only between entries, so two libraries give "a.jar", separator, "b.jar",
    // and no libraries give an empty classpath.
    if (!text.empty()) text += platform::platform_values().class_path_separator;
    text += path_text(library);
  }
  return text;
}

PlaceholderTable placeholder_table(const DataLayout& layout, const json& version,
                                   std::string classpath, const LaunchIdentity& identity) {
  // Every key starts with "${", ends with "}" and holds no other "}", so no key is a prefix of
  // another, and the row order cannot change which key matches.
  return {
      {"${natives_directory}", path_text(layout.natives_dir())},
      {"${launcher_name}", std::string(kLauncherName)},
      {"${launcher_version}", std::string(kLauncherVersion)},
      {"${classpath}", std::move(classpath)},
      {"${auth_player_name}", identity.name},
      {"${version_name}", std::string(kGameVersion)},
      {"${game_directory}", path_text(layout.root())},
      {"${assets_root}", path_text(layout.assets_dir())},
      {"${assets_index_name}", asset_index_id(version)},
      {"${auth_uuid}", identity.uuid},
      {"${auth_access_token}", identity.access_token},
      {"${clientid}", std::string(kLaunchClientId)},
      {"${auth_xuid}", identity.xuid},
      {"${user_type}", identity.user_type},
      {"${version_type}", std::string(kLaunchVersionType)},
  };
}

void append_memory_options(Args& args, std::uint32_t ram_mb) {
  // For example, 512 is raised to 1024 and gives -Xms512M -Xmx1024M. 3001 gives -Xms1500M
  // -Xmx3001M, because the halving rounds down. 32000 is capped at 16384.
  const std::uint32_t ram = std::clamp<std::uint32_t>(ram_mb, 1024, 16384);
  args.push_back(fmt::format("-Xms{}M", ram / 2));
  args.push_back(fmt::format("-Xmx{}M", ram));
}

void append_collector_options(Args& args, const std::string& gc) {
  // The names are compared exactly; any other text, empty text included, selects G1 with the tuned
  // pause and region settings.
  if (gc == "parallel") {
    args.emplace_back("-XX:+UseParallelGC");
  } else if (gc == "zgc") {
    args.emplace_back("-XX:+UseZGC");
  } else {
    args.insert(args.end(), {"-XX:+UseG1GC", "-XX:G1NewSizePercent=20", "-XX:G1ReservePercent=20",
                             "-XX:MaxGCPauseMillis=50", "-XX:G1HeapRegionSize=32M"});
  }
}

// Whether a runtime version text ("25.0.1", "25") names Java 25 or newer: the part before the
// first "." must be a 32-bit unsigned decimal number, one leading "+" allowed.
bool is_java_25_or_newer(std::string_view version) {
  // With no ".", `find` returns npos and the whole text is parsed, so "25" gives 25, while "1.8.0"
  // gives 1 and is rejected.
  const auto major = parse_plain_decimal<std::uint32_t>(version.substr(0, version.find('.')));
  return major && *major >= 25;
}

// Compact object headers need Java 25. The launcher's own runtime decides even when another
// Java program is configured.
bool wants_compact_headers(std::string_view java_path, const DataLayout& layout) {
  // With no configured program the launcher's own runtime runs the game, and the option is added
  // without asking that runtime's version.
  if (java_path.empty()) return true;
  const auto version = java_version(layout.runtime_dir());
  // If the runtime's version cannot be read, compact headers are left off.
  return version && is_java_25_or_newer(*version);
}

// Leaves `cpu_reserve` logical processors to the rest of the machine, where enough remain.
void append_processor_count(Args& args, std::uint32_t cpu_reserve, std::uint64_t processors) {
  const std::uint64_t n = processors;
  const std::uint64_t r = cpu_reserve;
  // The count is set only when 8 or more processors are present and at least 4 would remain. For
  // example, 12 processors with a reserve of 2 give 10. With 8 processors and a reserve of 5, 5 +
  // 3 is not below 8, so nothing is added.
  if (r > 0 && n >= 8 && r + 3 < n)
    args.push_back(fmt::format("-XX:ActiveProcessorCount={}", n - r));
}

// The settings the companion client mod reads from system properties.
void append_client_mod_properties(Args& args, const Config& config,
                                  const std::optional<fs::path>& preload_dir) {
  // Full screen is passed only when it is on; the other two switches are passed only when they are
  // off.
  if (config.fullscreen) args.emplace_back("-Dvkclient.fullscreen=true");
  if (!config.priority_drop) args.emplace_back("-Dvkclient.priority=false");
  if (!config.loading_anim) args.emplace_back("-Dvkclient.anim=false");
  // The path of the marker folder goes to the client mod only on a hand-off start.
  if (preload_dir) args.push_back("-Dvkclient.preload=" + path_text(*preload_dir));
}

// The JVM options the launcher chooses from the settings, before the documents' own.
void append_launcher_jvm_options(Args& args, const Config& config, std::string_view java_path,
                                 const std::optional<fs::path>& preload_dir,
                                 const DataLayout& layout, std::uint64_t logical_processors) {
  append_memory_options(args, config.ram_mb);
  // This is placed ahead of the collector and the other -XX options, since the JVM honours an
  // experimental option only after it has been unlocked.
  args.emplace_back("-XX:+UnlockExperimentalVMOptions");
  append_collector_options(args, config.gc);
  args.insert(args.end(), {"-XX:-UsePerfData", "-Dfile.encoding=UTF-8", "-Dstdout.encoding=UTF-8",
                           "-Dstderr.encoding=UTF-8", "-Dlog4j2.formatMsgNoLookups=true"});
  if (wants_compact_headers(java_path, layout)) args.emplace_back("-XX:+UseCompactObjectHeaders");
  append_processor_count(args, config.cpu_reserve, logical_processors);
  append_client_mod_properties(args, config, preload_dir);
}

void append_document_list(Args& args, const json& document, std::string_view list,
                          const PlaceholderTable& table, std::string_view os_name) {
  const auto& elements = document_child(document_child(document, "arguments"), list);
  // Anything other than an array under `arguments` adds nothing.
  if (!elements.is_array()) return;
  for (const auto& element : elements) resolve_version_arguments(element, args, table, os_name);
}

void append_window_size(Args& args, const Config& config) {
  // Both sides must reach at least 320 by 240. For example, 800 by 200 adds no size, and the game
  // picks its own.
  if (config.width < 320 || config.height < 240) return;
  args.insert(args.end(),
              {"--width", std::to_string(config.width), "--height", std::to_string(config.height)});
}

// The configured server, else with `auto_join_last` the last one the game's logs name.
std::optional<std::string> server_to_join(const Config& config, const DataLayout& layout) {
  // The setting is trimmed, so a value made only of blanks falls through to `auto_join_last`.
  auto quick_join = trimmed(config.quick_join);
  if (!quick_join.empty()) return quick_join;
  if (!config.auto_join_last) return std::nullopt;
  return last_visited_server(layout.logs_dir());
}

}  // namespace

LaunchContext launch_context(const DataLayout& layout) {
  return {.layout = layout,
          .version_document = embedded_version_json_text(),
          .fabric_document = embedded_fabric_json_text(),
          .logical_processors = platform::logical_processor_count()};
}

Result<LaunchSpec> build_launch_spec(const Config& config, const LaunchIdentity& identity,
                                     const std::optional<fs::path>& preload_dir,
                                     const LaunchContext& context) {
  const auto documents = parse_documents(context);
  if (!documents) return Error{documents.error()};
  // Every path reaches the game absolute: the game runs inside the data folder.
  const DataLayout layout(absolute_or_as_given(context.layout.root()));
  // The trimmed path serves two purposes: it picks the program, and through
  // `wants_compact_headers` it also decides whether the runtime version is checked.
  const std::string java_path = trimmed(config.java_path);
  auto program = java_program(java_path, layout);
  if (!program) return Error{program.error()};
  const auto libraries =
      library_list(documents->version, documents->fabric, layout, context.rules_os_name);
  if (!libraries) return Error{libraries.error()};
  const auto table =
      placeholder_table(layout, documents->version, class_path(*libraries), identity);
  // The launcher's own full-screen choice reaches the game through a property; the game's
  // own flags always start off. A launch does not fail for them.
  (void)set_game_options(layout.options_txt_path(),
                         {{"fullscreen", "false"}, {"exclusiveFullscreen", "false"}});

  LaunchSpec spec{.java_program = std::move(*program),
                  .args = {},
                  .working_dir = layout.root(),
                  .log_file = layout.latest_log_path(),
                  .preload_dir = preload_dir,
                  .join_server = std::nullopt};
  Args& args = spec.args;
  append_launcher_jvm_options(args, config, java_path, preload_dir, layout,
                              context.logical_processors);
  append_document_list(args, documents->version, "jvm", table, context.rules_os_name);
  append_document_list(args, documents->fabric, "jvm", table, context.rules_os_name);
  // Each run of text without whitespace becomes one argument. These come after the documents' JVM
  // options and before the main class, so they still reach the JVM.
  for (const auto piece : split_unicode_whitespace(config.extra_jvm)) args.emplace_back(piece);
  // Fabric's main class is used, and the built-in default only when the Fabric document names
  // none.
  args.push_back(
      document_text(documents->fabric, "mainClass").value_or(std::string(kDefaultMainClass)));
  append_document_list(args, documents->version, "game", table, context.rules_os_name);
  append_window_size(args, config);
  if (auto server = server_to_join(config, layout)) {
    // A hand-off start keeps the server out of the arguments, and the show line passes it to the
    // game later.
    if (preload_dir) {
      spec.join_server = std::move(server);
    } else {
      // A plain start gives the server straight to the game as a quick-play argument.
      args.insert(args.end(), {"--quickPlayMultiplayer", std::move(*server)});
    }
  }
  return spec;
}

}  // namespace velka
