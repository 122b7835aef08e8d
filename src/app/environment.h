#pragma once

#include <filesystem>
#include <optional>

#include "accounts/launch_identity.h"
#include "accounts/microsoft_endpoints.h"
#include "accounts/token_chain.h"
#include "install/installer.h"
#include "net/http_agent.h"
#include "settings/data_home.h"
#include "util/clock.h"

namespace velka {

// What the launcher finds around itself: worked out once by `main` for each mode and handed
// down, so that nothing below reads a global for it and a test can build its own. Each
// subsystem is given only its part, as a context of its own.
struct Environment {
  DataLayout layout;
  EnvLookup variables;  // the process's environment variables
  net::HttpAgent agent;
  Clock clock;
  MicrosoftEndpoints endpoints;
  std::filesystem::path seal_key_folder;  // where the key that seals the refresh token lives
  // The documents, service addresses and mod table that installs and the install check
  // read, when a test brings its own (none: the embedded documents and the real services).
  // Its folders and HTTP agent are replaced by this environment's own.
  std::optional<InstallContext> install_sources;

  // The official launcher's folder as the variables name it; looked up anew on each call.
  std::optional<std::filesystem::path> official_dir() const;
  // The folder `VKCLIENT_UISHOT` names: the window then photographs its own screens there.
  // None when the variable is unset or empty.
  std::optional<std::filesystem::path> screenshot_folder() const;

  TokenChainContext token_chain_context() const;
  InstallContext install_context() const;
  // Where a launch identity comes from, read now (the official folder, the time).
  IdentitySources identity_sources() const;
};

}  // namespace velka
