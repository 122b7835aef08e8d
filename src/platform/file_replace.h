#pragma once

#include <filesystem>
#include <string_view>

#include "util/result.h"

namespace velka::platform {

enum class FileAccess {
  normal,      // readable by others, as the umask allows
  owner_only,  // secrets: created 0600 from the first byte on, and made 0600 when rewritten;
               // on Windows an access list for the owner alone, not inherited from the folder
};

// Writes `contents` to a unique temporary file beside `file` and renames it over `file`,
// so readers see the old or the new text, never a torn one; a failed write, sync or
// rename leaves the old file whole and is returned. Only when the folder refuses a new
// file does it write `file` in place instead: never through a symbolic link, only into a
// regular file, and only once the room for the new text is reserved. Temporary files that
// an interrupted save of `file` left behind are removed.
Status replace_file_contents(const std::filesystem::path& file, std::string_view contents,
                             FileAccess access = FileAccess::normal);

}  // namespace velka::platform
