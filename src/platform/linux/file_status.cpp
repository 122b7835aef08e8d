#include "platform/file_status.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <string>

namespace velka::platform {
namespace {

std::optional<std::uint64_t> length_of_regular(int status, const struct stat& info) {
  if (status != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  return static_cast<std::uint64_t>(info.st_size);
}

}  // namespace

std::optional<std::uint64_t> regular_file_length(const std::filesystem::path& path) {
  return regular_file_length(path.c_str());
}

std::optional<std::uint64_t> regular_file_length(const char* path) {
  struct stat info {};
  return length_of_regular(::lstat(path, &info), info);
}

OpenFolder::OpenFolder(const std::filesystem::path& folder)
    : handle_(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)), folder_(folder) {}

std::optional<std::uint64_t> OpenFolder::regular_file_length(const char* relative) const {
  if (!handle_) return platform::regular_file_length((folder_ + '/' + relative).c_str());
  struct stat info {};
  return length_of_regular(
      ::fstatat(static_cast<int>(handle_.get()), relative, &info, AT_SYMLINK_NOFOLLOW), info);
}

bool is_link(const std::filesystem::path& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

}  // namespace velka::platform
