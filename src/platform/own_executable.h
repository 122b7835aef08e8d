#pragma once

#include <filesystem>

#include "util/result.h"

namespace velka::platform {

// The absolute path of the running program's file; the error is the system's text alone.
Result<std::filesystem::path> own_executable_path();

}  // namespace velka::platform
