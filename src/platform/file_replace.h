#pragma once

#include <filesystem>
#include <string_view>

#include "util/result.h"

namespace velka::platform {

enum class FileAccess {
  normal,      // readable by others, as the umask allows
  owner_only,  // secrets: created 0600 from the first byte on
};

// Writes `contents` to a unique temporary file beside `file` and renames it over `file`,
// so readers see the old or the new text, never a torn one. When no temporary file can
// be made there, falls back to truncating and writing `file` in place.
Status replace_file_contents(const std::filesystem::path& file, std::string_view contents,
                             FileAccess access = FileAccess::normal);

}  // namespace velka::platform
