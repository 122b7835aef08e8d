#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace velka::test {

// What a test looks at in a file besides its contents, on either system.

// The file's identity on its volume, `path` itself and not what a link names: its inode on
// Linux, its file index on Windows. A rewrite in place keeps it; an atomic replace gives a
// new one.
std::uint64_t file_identity(const std::filesystem::path& path);

// Who may open `path`: `owner_alone` when no one but its owner (and, on Windows, the system)
// may, as for a secret; else what lets others in (its POSIX mode, or "others too").
inline constexpr const char* owner_alone = "the owner alone";
std::string who_may_open(const std::filesystem::path& path);

// While it lives, files are created with the mode their creator asks for (umask 0 on
// Linux), so a test sees the mode the launcher chose; Windows has no such mask.
class PermissiveCreationMask {
 public:
  PermissiveCreationMask();
  PermissiveCreationMask(const PermissiveCreationMask&) = delete;
  PermissiveCreationMask& operator=(const PermissiveCreationMask&) = delete;
  ~PermissiveCreationMask();

 private:
  unsigned previous_ = 0;
};

}  // namespace velka::test
