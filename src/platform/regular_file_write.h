#pragma once

// The system's part of the opens that write a file the launcher keeps (a lock, the game's
// output), in linux/ and windows/.

#include <cstdint>
#include <filesystem>

#include "platform/owned_handle.h"
#include "util/result.h"

namespace velka::platform {

enum class AtLink : std::uint8_t {
  follow,  // a link at the name is opened through
  refuse,  // a link at the name is an error: a lock or a marker is never made elsewhere
};

struct WriteOpening {
  bool truncate = false;  // emptied once it is known to be a regular file
  AtLink at_link = AtLink::follow;
};

// `path` opened for writing, created when absent, without waiting on it: a pipe without a
// reader, a device or a socket is refused ("not a regular file"), as is a link when
// `at_link` refuses it. The error's text does not name `path`; the caller's does.
Result<OwnedHandle> open_regular_to_write(const std::filesystem::path& path, WriteOpening how);

}  // namespace velka::platform
