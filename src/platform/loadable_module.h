#pragma once

#include <filesystem>

#include "util/result.h"

namespace velka::platform {

// Loads a shared library at run time and returns the address of one of its exported
// symbols. The library stays loaded for the rest of the process: toolkits register types
// and threads that cannot be unloaded safely. The error is the loader's own text.
Result<void*> load_module_symbol(const std::filesystem::path& library, const char* symbol);

}  // namespace velka::platform
