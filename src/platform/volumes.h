#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace velka::platform {

// A mounted file system on a local disk (a block device on Linux, a fixed or removable
// drive on Windows), one entry per mount path.
struct Volume {
  std::filesystem::path mount_path;
  std::uint64_t free_bytes = 0;  // all free bytes, also those kept for the administrator
};

// This machine's local volumes whose size can be read and is not 0.
std::vector<Volume> read_volumes();

}  // namespace velka::platform
