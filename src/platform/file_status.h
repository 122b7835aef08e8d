#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/owned_handle.h"

namespace velka::platform {

// The length of `path` when it is a regular file itself, from one metadata read that does
// not follow a final symbolic link: none for a link (whatever it points to; on Windows any
// name-surrogate reparse point such as a junction), a folder or any other kind, or when the
// metadata cannot be read.
std::optional<std::uint64_t> regular_file_length(const std::filesystem::path& path);
// The same for a path given as text, for callers that look at thousands of paths.
std::optional<std::uint64_t> regular_file_length(const char* path);

// A folder held open for looking at many files below it: each lookup by a path relative to
// the folder, without walking the folder's own path again where the system allows it.
class OpenFolder {
 public:
  explicit OpenFolder(const std::filesystem::path& folder);
  // `regular_file_length` of the UTF-8 path `relative` below the folder.
  std::optional<std::uint64_t> regular_file_length(const char* relative) const;

 private:
  OwnedHandle handle_;  // none where the system has no such lookups, or it did not open
  std::string folder_;  // UTF-8, for the lookups without it
};

// Whether `path` itself stands for another name: a symbolic link on Linux; on Windows any
// name-surrogate reparse point (a symbolic link, a junction, a mount point), which the
// standard library there looks through. Walks that must never follow a link ask here.
bool is_link(const std::filesystem::path& path);

}  // namespace velka::platform
