#include "app/environment.h"

namespace velka {

std::optional<std::filesystem::path> Environment::official_dir() const {
  return official_launcher_dir(variables);
}

TokenChainContext Environment::token_chain_context() const {
  return {endpoints, seal_key_folder, agent, clock};
}

InstallContext Environment::install_context() const {
  return InstallContext{.layout = layout,
                        .find_official_launcher_dir =
                            [variables = variables] { return official_launcher_dir(variables); },
                        .fetch = {.agent = agent}};
}

}  // namespace velka
