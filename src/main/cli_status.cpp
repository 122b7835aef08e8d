#include "main/cli_status.h"

#include <fmt/format.h>

#include <string_view>

#include "accounts/launcher_account.h"
#include "accounts/stored_sign_in.h"
#include "install/install_check.h"
#include "install/java_runtime.h"
#include "install/mod_table.h"
#include "util/path_text.h"

namespace velka {
namespace {

std::string_view account_kind_title(AccountKind kind) {
  switch (kind) {
    case AccountKind::offline:
      return "Offline";
    case AccountKind::microsoft:
      return "Microsoft";
    case AccountKind::launcher:
      return "Launcher";
  }
  return "Offline";
}

std::string launcher_account_line(const std::optional<LauncherAccount>& account, std::int64_t now) {
  if (!account) return "launcher account: none";
  return fmt::format("launcher account: {} valid={}", account->name,
                     token_still_valid(account->access_token, account->expires_at, now));
}

}  // namespace

int run_status_mode(const Environment& env, const CliOutput& output) {
  const std::optional<std::filesystem::path> official_dir = env.official_dir();
  const Config config = load_cli_settings(env.layout, official_dir);
  const std::filesystem::path runtime = env.layout.runtime_dir();

  output.result(fmt::format("root: {}", path_text(env.layout.root())));
  output.result(fmt::format("installed: {}", is_installed(config, env.install_context())));
  output.result(fmt::format("java: {} ({})", path_text(javaw_path(runtime)),
                            java_version(runtime).value_or("missing")));
  output.result(fmt::format("account: {} {}", account_kind_title(config.account), config.username));
  output.result(fmt::format("mods: {}", selected_mods(config).size()));
  output.result(
      launcher_account_line(read_launcher_account(official_dir), env.clock.unix_seconds()));
  return cli_exit::ok;
}

}  // namespace velka
