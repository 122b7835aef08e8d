#include "platform/file_status.h"

#include <sys/stat.h>

namespace velka::platform {

std::optional<std::uint64_t> regular_file_length(const std::filesystem::path& path) {
  return regular_file_length(path.c_str());
}

std::optional<std::uint64_t> regular_file_length(const char* path) {
  struct stat info {};
  if (::lstat(path, &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  return static_cast<std::uint64_t>(info.st_size);
}

bool is_link(const std::filesystem::path& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

}  // namespace velka::platform
