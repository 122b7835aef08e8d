#pragma once

#include <windows.h>

#include <filesystem>

#include "platform/owned_handle.h"
#include "platform/regular_file_write.h"
#include "util/result.h"

namespace velka::platform {

// CreateFileW on `path` to write, creating it when absent, with `share` as its share mode and
// never through a link when `at_link` refuses one. The handle, or the system's error code.
struct WriteHandle {
  OwnedHandle handle;
  DWORD error = ERROR_SUCCESS;  // why there is no handle
};
WriteHandle create_to_write(const std::filesystem::path& path, DWORD share, AtLink at_link);

// Whether `file`, opened by `create_to_write`, may be written: a file on a disk, not a pipe,
// a console or a device, and no link when `at_link` refuses one.
Status check_regular_to_write(HANDLE file, AtLink at_link);

}  // namespace velka::platform
