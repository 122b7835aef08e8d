#pragma once

#include <chrono>
#include <string>

#include "install/install_progress.h"
#include "install/installer.h"
#include "main/cli_common.h"
#include "settings/config.h"
#include "util/result.h"

namespace velka {

// The install thread of --install and --verify: the install with the loaded settings.
Status install_thread_body(Config config, InstallProgress& progress, bool deep,
                           const InstallContext& context);

// "{stage} {done}/{total} {bytes}", the bytes as an English size text.
std::string install_progress_line(const InstallProgress& progress);

// --install (`deep` with --deep) and --verify (always `deep`): runs the install on a thread
// of its own, prints the progress line whenever it changed at each look (every `interval`),
// then stores the install stamp in the settings. Returns the exit code.
int run_install_mode(bool deep, const InstallContext& context, const CliOutput& output,
                     std::chrono::milliseconds interval = std::chrono::milliseconds(400));

}  // namespace velka
