#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace velka::platform {

// A mounted file system on a block device, one entry per mount path.
struct Volume {
  std::filesystem::path mount_path;
  std::uint64_t free_bytes = 0;  // all free bytes, also those kept for the administrator
};

// Mount paths of /proc/self/mountinfo whose source is a device under /dev/ (pseudo file
// systems, overlays and network mounts have none), with octal escapes decoded.
std::vector<std::filesystem::path> parse_block_mount_paths(std::string_view mountinfo);

// This process's block-device volumes that statvfs can read and that have a size.
std::vector<Volume> read_volumes();

}  // namespace velka::platform
