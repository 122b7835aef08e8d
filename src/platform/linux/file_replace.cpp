#include "platform/file_replace.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <random>
#include <string>
#include <system_error>

#include "platform/linux/owned_descriptor.h"

namespace velka::platform {
namespace {

namespace fs = std::filesystem;

constexpr int name_attempts = 8;

mode_t creation_mode(FileAccess access) {
  return access == FileAccess::owner_only ? 0600 : 0666;
}

Error os_error(std::string_view action, const fs::path& path, int error_number) {
  return fail("{} {}: {}", action, path.string(), std::strerror(error_number));
}

// Writes all of `contents` from the file's start; errno tells why when it cannot.
bool write_from_start(int descriptor, std::string_view contents) {
  off_t offset = 0;
  while (!contents.empty()) {
    const ssize_t written = ::pwrite(descriptor, contents.data(), contents.size(), offset);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    contents.remove_prefix(static_cast<std::size_t>(written));
    offset += written;
  }
  return true;
}

fs::path folder_of(const fs::path& file) {
  return file.has_parent_path() ? file.parent_path() : fs::path(".");
}

// ".vkclient.json.tmp" and then digits: the names of this file's temporary files.
std::string temporary_prefix(const fs::path& file) {
  return fmt::format(".{}.tmp", file.filename().string());
}

bool is_temporary_name(std::string_view name, std::string_view prefix) {
  if (!name.starts_with(prefix) || name.size() == prefix.size()) return false;
  return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                     [](char c) { return c >= '0' && c <= '9'; });
}

// A save that was killed leaves its temporary file behind. A save still under way holds a
// lock on its own, so only abandoned ones are removed.
void remove_abandoned_temporaries(const fs::path& file) {
  const std::string prefix = temporary_prefix(file);
  std::error_code error;
  for (fs::directory_iterator it(folder_of(file), error); !error && it != fs::directory_iterator();
       it.increment(error)) {
    const fs::path& candidate = it->path();
    if (!is_temporary_name(candidate.filename().string(), prefix)) continue;
    const OwnedDescriptor descriptor(
        ::open(candidate.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (descriptor && ::flock(descriptor.get(), LOCK_EX | LOCK_NB) == 0) {
      ::unlink(candidate.c_str());
    }
  }
}

struct Temporary {
  fs::path path;
  OwnedDescriptor descriptor;
  int error_number = 0;  // why it could not be made, when `descriptor` holds none
};

// A new temporary file beside `file`, locked for as long as this save holds it open.
Temporary create_temporary(const fs::path& file, FileAccess access) {
  static thread_local std::mt19937_64 generator{std::random_device{}()};
  Temporary temporary;
  for (int attempt = 0; attempt < name_attempts; ++attempt) {
    temporary.path =
        folder_of(file) / fmt::format("{}{}", temporary_prefix(file), generator() % 1000000000);
    temporary.descriptor.reset(::open(temporary.path.c_str(),
                                      O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                      creation_mode(access)));
    if (temporary.descriptor) {
      ::flock(temporary.descriptor.get(), LOCK_EX);
      return temporary;
    }
    temporary.error_number = errno;
    if (errno != EEXIST) break;
  }
  return temporary;
}

// A secret must not stay readable by others, nor go into a file someone else owns.
Status close_to_others(int descriptor, const struct stat& info, const fs::path& file) {
  if (info.st_uid != ::geteuid()) return fail("{} belongs to another user", file.string());
  if ((info.st_mode & 07777) != 0600 && ::fchmod(descriptor, 0600) != 0) {
    return os_error("protect", file, errno);
  }
  return {};
}

// Takes the room for a longer text before the first byte changes, so that a full disk or
// a size limit fails the save while the old text is still whole. A file system that
// cannot reserve room is written without.
Status reserve_room(int descriptor, std::size_t size, const struct stat& info,
                    const fs::path& file) {
  if (static_cast<off_t>(size) <= info.st_size) return {};
  if (::fallocate(descriptor, 0, 0, static_cast<off_t>(size)) == 0) return {};
  if (errno == EOPNOTSUPP || errno == ENOSYS) return {};
  return os_error("write", file, errno);
}

Status write_in_place(const fs::path& file, std::string_view contents, FileAccess access) {
  const OwnedDescriptor descriptor(
      ::open(file.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
             creation_mode(access)));
  if (!descriptor) {
    if (errno == ELOOP) {
      return fail("{} is a symbolic link, which is not written through", file.string());
    }
    return os_error("create", file, errno);
  }
  struct stat info {};
  if (::fstat(descriptor.get(), &info) != 0) return os_error("open", file, errno);
  if (!S_ISREG(info.st_mode)) return fail("{} is not a regular file", file.string());
  if (access == FileAccess::owner_only) {
    if (Status closed = close_to_others(descriptor.get(), info, file); !closed) return closed;
  }
  if (Status reserved = reserve_room(descriptor.get(), contents.size(), info, file); !reserved) {
    return reserved;
  }
  if (!write_from_start(descriptor.get(), contents) ||
      ::ftruncate(descriptor.get(), static_cast<off_t>(contents.size())) != 0 ||
      ::fdatasync(descriptor.get()) != 0) {
    return os_error("write", file, errno);
  }
  return {};
}

// Errors name `file`, the file the caller knows, rather than its temporary file.
Status write_temporary(const Temporary& temporary, std::string_view contents,
                       const fs::path& file) {
  if (!write_from_start(temporary.descriptor.get(), contents) ||
      ::fdatasync(temporary.descriptor.get()) != 0) {
    return os_error("write", file, errno);
  }
  return {};
}

}  // namespace

Status replace_file_contents(const fs::path& file, std::string_view contents, FileAccess access) {
  remove_abandoned_temporaries(file);
  const Temporary temporary = create_temporary(file, access);
  if (!temporary.descriptor) {
    // Only a folder closed to new files leads to the in-place write: any other reason
    // (no space, no inodes) would fail it too, after the old text was gone.
    if (temporary.error_number == EACCES || temporary.error_number == EPERM) {
      return write_in_place(file, contents, access);
    }
    return os_error("create", file, temporary.error_number);
  }
  Status written = write_temporary(temporary, contents, file);
  if (written && ::rename(temporary.path.c_str(), file.c_str()) != 0) {
    written = os_error("write", file, errno);
  }
  if (!written) ::unlink(temporary.path.c_str());
  return written;
}

}  // namespace velka::platform
