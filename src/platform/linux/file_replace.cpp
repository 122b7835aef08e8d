#include "platform/file_replace.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

namespace velka::platform {
namespace {

mode_t creation_mode(FileAccess access) { return access == FileAccess::owner_only ? 0600 : 0666; }

bool write_all(int descriptor, std::string_view contents) {
  while (!contents.empty()) {
    const ssize_t written = ::write(descriptor, contents.data(), contents.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    contents.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

std::filesystem::path temporary_sibling(const std::filesystem::path& file) {
  static thread_local std::mt19937_64 generator{std::random_device{}()};
  return file.parent_path() /
         ("." + file.filename().string() + ".tmp" + std::to_string(generator() % 1000000000));
}

Status write_in_place(const std::filesystem::path& file, std::string_view contents,
                      FileAccess access) {
  const int descriptor =
      ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, creation_mode(access));
  if (descriptor < 0) return fail("create {}: {}", file.string(), std::strerror(errno));
  const bool written = write_all(descriptor, contents);
  const int saved_errno = errno;
  ::close(descriptor);
  if (!written) return fail("write {}: {}", file.string(), std::strerror(saved_errno));
  return {};
}

}  // namespace

Status replace_file_contents(const std::filesystem::path& file, std::string_view contents,
                             FileAccess access) {
  for (int attempt = 0; attempt < 8; ++attempt) {
    const auto temporary = temporary_sibling(file);
    const int descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                                  creation_mode(access));
    if (descriptor < 0) {
      if (errno == EEXIST) continue;
      break;
    }
    const bool written = write_all(descriptor, contents) && ::fdatasync(descriptor) == 0;
    ::close(descriptor);
    if (written && ::rename(temporary.c_str(), file.c_str()) == 0) return {};
    ::unlink(temporary.c_str());
    break;
  }
  return write_in_place(file, contents, access);
}

}  // namespace velka::platform
