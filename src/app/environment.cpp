#include "app/environment.h"

#include "util/path_text.h"

namespace velka {

std::optional<std::filesystem::path> Environment::official_dir() const {
  return official_launcher_dir(variables);
}

std::optional<std::filesystem::path> Environment::screenshot_folder() const {
  const std::optional<std::string> folder = variables("VKCLIENT_UISHOT");
  if (!folder || folder->empty()) return std::nullopt;
  return path_from_utf8(*folder);
}

TokenChainContext Environment::token_chain_context() const {
  return {endpoints, seal_key_folder, agent, clock};
}

IdentitySources Environment::identity_sources() const {
  return {.account_json = layout.account_json_path(),
          .official_dir = official_dir(),
          .chain = token_chain_context(),
          .now = clock.unix_seconds()};
}

InstallContext Environment::install_context() const {
  InstallContext context =
      install_sources.value_or(InstallContext{.layout = layout, .find_official_launcher_dir = {}});
  context.layout = layout;
  context.find_official_launcher_dir = [variables = variables] {
    return official_launcher_dir(variables);
  };
  context.fetch.agent = agent;
  return context;
}

}  // namespace velka
