#include <fmt/format.h>

#include <system_error>

#include "install/fetcher.h"
#include "install/fetcher_steps.h"
#include "util/sha1.h"

namespace velka {

namespace fs = std::filesystem;

std::filesystem::path part_path(const std::filesystem::path& path) {
  fs::path part = path;
  part += ".part";
  return part;
}

bool is_present(const std::filesystem::path& path, std::optional<std::uint64_t> size) {
  std::error_code error;
  if (fs::is_symlink(fs::symlink_status(path, error))) return false;
  const fs::file_status status = fs::status(path, error);
  if (error || !fs::is_regular_file(status)) return false;
  const std::uintmax_t length = fs::file_size(path, error);
  return !error && (!size || length == *size);
}

Status create_parent_folder(const std::filesystem::path& path) {
  const fs::path parent = path.parent_path();
  std::error_code error;
  if (!parent.empty()) fs::create_directories(parent, error);
  if (error) return fail("create {}: {}", parent.string(), error.message());
  return {};
}

Result<std::uint64_t> finish_part_file(const std::filesystem::path& part,
                                       const std::filesystem::path& destination,
                                       std::optional<std::uint64_t> size,
                                       const std::optional<std::string>& sha1,
                                       const std::optional<std::string>& part_sha1) {
  std::error_code error;
  const std::uintmax_t length = fs::file_size(part, error);
  if (error) return Error{error.message()};
  if (size && length != *size) {
    fs::remove(part, error);
    return fail(ErrorKind::invalid, "size mismatch for {} ({} vs {})", destination.string(), length,
                *size);
  }
  if (sha1) {
    const Result<std::string> actual =
        part_sha1 ? Result<std::string>(*part_sha1) : sha1_file(part);
    if (!actual) return actual.failure();
    if (!same_sha1(*actual, *sha1)) {
      fs::remove(part, error);
      return fail(ErrorKind::invalid, "hash mismatch for {}", destination.string());
    }
  }
  // rename replaces the destination in one step, so readers never miss the file.
  fs::rename(part, destination, error);
  if (error) return fail("rename {}: {}", destination.string(), error.message());
  return length;
}

Result<std::uint64_t> copy_local_source(const std::filesystem::path& source,
                                        const std::filesystem::path& destination,
                                        std::optional<std::uint64_t> size,
                                        const std::optional<std::string>& sha1) {
  if (Status made = create_parent_folder(destination); !made) return made.failure();
  const fs::path part = part_path(destination);
  // Removing first means a link left at the part path is replaced, never written through.
  std::error_code error;
  fs::remove(part, error);
  fs::copy_file(source, part, fs::copy_options::none, error);
  if (error) return fail("copy {}: {}", source.string(), error.message());
  return finish_part_file(part, destination, size, sha1);
}

}  // namespace velka
