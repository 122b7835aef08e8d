#pragma once

#include <span>
#include <string>

#include "install/installer.h"
#include "install/mod_table.h"
#include "settings/config.h"
#include "util/cancel_token.h"

namespace velka {

// "name:hash" for each jar in order, joined by ","; the hash is the FNV-1a 64-bit hash of the
// jar's bytes as 16 lower-case hexadecimal digits.
std::string jars_fingerprint(std::span<const EmbeddedJar> jars);

// `jars_fingerprint` of the companion mods this build carries, computed once per process.
const std::string& embedded_jars_fingerprint();

// What an install for `config` puts in place, as the settings keep it: the game version, the
// loader, the selected mods' slugs in byte order, the resource-pack switch and the companion
// fingerprint, joined by "|".
std::string install_stamp(const Config& config, std::span<const ModEntry> table = mod_table());

// Whether the data folder is ready to play as `config` asks, without hashing or network:
// the stored stamp matches, then cheap presence tests on the runtime's `bin/java`, the asset
// index, every library and the game jar, the selected mods (by length), the companion mods
// (byte for byte) and the launcher's resource pack. The first test that fails decides.
bool is_installed(const Config& config, const InstallContext& context);

// Reads the libraries, the game jar, the mods and the runtime's class library image once, so
// that the first game start finds them in the file cache. Every error is ignored. Stops
// between two files once `cancel` is cancelled.
void warm_file_cache(const InstallContext& context, const CancelToken& cancel = {});

}  // namespace velka
