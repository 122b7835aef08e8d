#pragma once

// The system's part of the bounded reader of regular_file.h, in linux/ and windows/.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>

#include "platform/owned_handle.h"
#include "platform/regular_file.h"

namespace velka::platform {

// `path` opened for reading without waiting on it, and looked at: its size, or why it is
// not to be read.
struct OpenedFile {
  OwnedHandle handle;
  std::uint64_t size = 0;
  std::optional<UnreadFile> unread;
};
OpenedFile open_to_read(const std::filesystem::path& path, std::uint64_t max_bytes);

// Reads at most `count` bytes into `into`: how many came (0 at the end), or none on an error.
std::optional<std::size_t> read_some(const OwnedHandle& file, char* into, std::size_t count);

}  // namespace velka::platform
