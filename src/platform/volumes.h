#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace velka::platform {

// A mounted file system, one entry per mount path.
struct Volume {
  std::filesystem::path mount_path;
  std::uint64_t free_bytes = 0;  // all free bytes, also those kept for the administrator
};

// This machine's volumes that may hold `folder`: those mounted at the folder or at one of
// its ancestors (compared by whole components), whose size can be read and is not 0. A data
// folder on tmpfs, an overlay, ZFS or FUSE is measured on its own volume. Other mounts are
// never asked, so a network share that does not answer cannot stall the caller. On Windows
// only fixed and removable volumes count, by their mount paths ("C:\", "D:\Games\").
std::vector<Volume> read_volumes(const std::filesystem::path& folder);

// Whether `folder` is the mount path or lies below it, compared by whole components whose
// names match as the system matches names: exactly on Linux, in any case on Windows
// ("c:\Games" lies on "C:\").
bool lies_on_mount_path(const std::filesystem::path& folder,
                        const std::filesystem::path& mount_path);

}  // namespace velka::platform
