#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "platform/platform_values.h"

namespace velka {

// Reads one environment variable as UTF-8 text; none when unset or not valid UTF-8.
using EnvLookup = std::function<std::optional<std::string>(const char* name)>;

// The process's real environment.
EnvLookup process_environment();

// Works out the data folder from the environment, as given (possibly relative):
// a non-blank VKCLIENT_HOME, else `VKClient` under the first of USERPROFILE, HOME, APPDATA
// or "." when that folder exists, else `VelkaClient` there.
std::filesystem::path resolve_data_home(const EnvLookup& env);

// The data folder of this process: resolved on first use from the real environment and
// made absolute then, so the game, whose working folder it is, sees the same path.
const std::filesystem::path& data_home();

// The fixed names below a data folder. Nothing here creates anything; the writer of a file
// creates its folder.
class DataLayout {
 public:
  explicit DataLayout(std::filesystem::path root) : root_(std::move(root)) {}

  const std::filesystem::path& root() const { return root_; }
  std::filesystem::path lock_path() const { return root_ / "launcher.lock"; }
  // Held open by the install that fills the folder, so that only one does at a time.
  std::filesystem::path install_lock_path() const { return root_ / "install.lock"; }
  std::filesystem::path settings_path() const { return root_ / "vkclient.json"; }
  std::filesystem::path account_json_path() const { return root_ / "account.json"; }
  std::filesystem::path webview_dir() const { return root_ / "webview"; }
  std::filesystem::path logs_dir() const { return root_ / "logs"; }
  std::filesystem::path login_result_path() const { return logs_dir() / "login-result.txt"; }
  std::filesystem::path latest_log_path() const { return logs_dir() / "vkclient-latest.log"; }
  std::filesystem::path natives_dir() const { return root_ / "natives"; }
  std::filesystem::path assets_dir() const { return root_ / "assets"; }
  std::filesystem::path resourcepacks_dir() const { return root_ / "resourcepacks"; }
  std::filesystem::path mods_dir() const { return root_ / "mods"; }
  std::filesystem::path options_txt_path() const { return root_ / "options.txt"; }
  std::filesystem::path libraries_dir() const { return root_ / "libraries"; }
  std::filesystem::path versions_dir() const { return root_ / "versions"; }
  std::filesystem::path runtime_dir() const { return root_ / "runtime" / "jre"; }
  std::filesystem::path handoff_dir() const { return root_ / ".handoff"; }

 private:
  std::filesystem::path root_;
};

// The layout of this process's data folder.
const DataLayout& data_layout();

// The folder the first set variable of `candidates` names; none when none is set.
std::optional<std::filesystem::path> folder_from_environment(
    const EnvLookup& env, std::span<const platform::FolderFromEnvironment> candidates);

// The official game launcher's folder: `.minecraft` under APPDATA when that is set (on Linux
// else under HOME); none when it is not a directory. Looked up anew on every call.
std::optional<std::filesystem::path> official_launcher_dir(const EnvLookup& env);

}  // namespace velka
