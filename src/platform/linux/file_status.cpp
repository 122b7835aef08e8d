#include "platform/file_status.h"

#include <sys/stat.h>

namespace velka::platform {

std::optional<std::uint64_t> regular_file_length(const std::filesystem::path& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  return static_cast<std::uint64_t>(info.st_size);
}

}  // namespace velka::platform
