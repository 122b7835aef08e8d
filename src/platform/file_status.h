#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

namespace velka::platform {

// The length of `path` when it is a regular file itself, from one metadata read that does
// not follow a final symbolic link: none for a link (whatever it points to; on Windows any
// name-surrogate reparse point such as a junction), a folder or any other kind, or when the
// metadata cannot be read.
std::optional<std::uint64_t> regular_file_length(const std::filesystem::path& path);
// The same for a path given as text, for callers that look at thousands of paths.
std::optional<std::uint64_t> regular_file_length(const char* path);

// Whether `path` itself stands for another name: a symbolic link on Linux; on Windows any
// name-surrogate reparse point (a symbolic link, a junction, a mount point), which the
// standard library there looks through. Walks that must never follow a link ask here.
bool is_link(const std::filesystem::path& path);

}  // namespace velka::platform
