#include "settings/data_home.h"

#include "platform/environment.h"
#include "util/path_text.h"
#include "util/unicode.h"

namespace velka {
namespace {

std::filesystem::path base_folder(const EnvLookup& env) {
  for (const char* name : {"USERPROFILE", "HOME", "APPDATA"}) {
    if (auto value = env(name)) return path_from_utf8(*value);
  }
  return ".";
}

bool is_existing_directory(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::is_directory(path, error);
}

}  // namespace

EnvLookup process_environment() {
  return [](const char* name) { return platform::env_text(name); };
}

std::filesystem::path resolve_data_home(const EnvLookup& env) {
  if (auto configured = env("VKCLIENT_HOME")) {
    const auto value = trim_unicode_whitespace(*configured);
    if (!value.empty()) return path_from_utf8(value);
  }
  const auto base = base_folder(env);
  if (is_existing_directory(base / "VKClient")) return base / "VKClient";
  return base / "VelkaClient";
}

const std::filesystem::path& data_home() {
  static const std::filesystem::path home = [] {
    auto resolved = resolve_data_home(process_environment());
    std::error_code error;
    auto absolute = std::filesystem::absolute(resolved, error);
    return error ? resolved : absolute;
  }();
  return home;
}

const DataLayout& data_layout() {
  static const DataLayout layout(data_home());
  return layout;
}

std::optional<std::filesystem::path> folder_from_environment(
    const EnvLookup& env, std::span<const platform::FolderFromEnvironment> candidates) {
  for (const platform::FolderFromEnvironment& candidate : candidates) {
    const std::optional<std::string> value = env(candidate.variable);
    if (!value || (candidate.skip_empty && value->empty())) continue;
    const std::filesystem::path base = path_from_utf8(*value);
    if (candidate.absolute_only && !base.is_absolute()) continue;
    return candidate.below.empty() ? base : base / candidate.below;
  }
  return std::nullopt;
}

std::optional<std::filesystem::path> official_launcher_dir(const EnvLookup& env) {
  const auto base =
      folder_from_environment(env, platform::platform_values().official_launcher_bases);
  if (!base) return std::nullopt;
  auto folder = *base / ".minecraft";
  if (!is_existing_directory(folder)) return std::nullopt;
  return folder;
}

}  // namespace velka
