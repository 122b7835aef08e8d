#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace velka::platform {

// The bytes of the regular file that `path` names (a link to one counts), when there are
// at most `max_bytes` of them. None for a pipe, a device, a socket or a folder, which are
// never waited on nor read; for a file that is or grows larger than `max_bytes` while it is
// read, of which no more than `max_bytes` + 1 bytes are read; and when it cannot be opened,
// read or held in memory.
std::optional<std::string> read_regular_file(const std::filesystem::path& path,
                                             std::uint64_t max_bytes);

}  // namespace velka::platform
