/*
 * Reads a path's inode number and permission bits with lstat, which describes a link itself rather
 * than what it names, and sets the file creation mask to zero while a PermissiveCreationMask
 * lives.
 */
#include "harness/file_facts.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <system_error>

namespace velka::test {
namespace {

namespace fs = std::filesystem;

struct stat status_of(const fs::path& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) {
    throw fs::filesystem_error("lstat", path, std::error_code(errno, std::generic_category()));
  }
  return info;
}

}  // namespace

std::uint64_t file_identity(const fs::path& path) {
  return status_of(path).st_ino;
}

std::string who_may_open(const fs::path& path) {
  // Only permission bits count: 0600 gives owner_alone, 0644 gives "mode 0644".
  const unsigned mode = status_of(path).st_mode & 07777;
  if (mode == 0600) return owner_alone;
  char text[16];
  std::snprintf(text, sizeof text, "mode %04o", mode);
  return text;
}

PermissiveCreationMask::PermissiveCreationMask() : previous_(::umask(0)) {}

PermissiveCreationMask::~PermissiveCreationMask() {
  ::umask(static_cast<mode_t>(previous_));
}

}  // namespace velka::test
