#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace velka::platform {

// A mounted file system, one entry per mount path.
struct Volume {
  std::filesystem::path mount_path;
  std::uint64_t free_bytes = 0;  // all free bytes, also those kept for the administrator
};

// Every mount path of /proc/self/mountinfo, whatever its file system, with octal escapes
// decoded.
std::vector<std::filesystem::path> parse_mount_paths(std::string_view mountinfo);

// This process's volumes that may hold `folder`: those mounted at the folder or at one of its
// ancestors (compared by whole components), whose size statvfs can read and is not 0 (pseudo
// file systems have none). A data folder on tmpfs, an overlay, ZFS or FUSE is measured on
// its own volume. Other mounts are never asked, so a network share that does not answer
// cannot stall the caller.
std::vector<Volume> read_volumes(const std::filesystem::path& folder);

}  // namespace velka::platform
