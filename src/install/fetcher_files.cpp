#include <cerrno>
#include <system_error>

#include "install/fetcher.h"
#include "install/fetcher_steps.h"
#include "platform/c_file.h"
#include "platform/file_blocks.h"
#include "platform/file_status.h"
#include "util/path_text.h"
#include "util/sha1.h"

namespace velka {
namespace {

namespace fs = std::filesystem;

std::string os_error_text(int code) {
  return std::error_code(code, std::generic_category()).message();
}

// Adds an execute bit beside each read bit, as `chmod +x` does.
Status add_run_bits(const fs::path& file) {
  std::error_code error;
  const fs::perms mode = fs::status(file, error).permissions();
  if (!error) {
    fs::perms run = fs::perms::owner_exec;
    if ((mode & fs::perms::group_read) != fs::perms::none) run |= fs::perms::group_exec;
    if ((mode & fs::perms::others_read) != fs::perms::none) run |= fs::perms::others_exec;
    fs::permissions(file, run, fs::perm_options::add, error);
  }
  if (error) return Error{error.message()};
  return {};
}

// The checks that do not depend on how the part file was made; a part file that fails one
// is removed, as it can never pass.
Status check_part_file(const fs::path& part, const DownloadItem& item, std::uint64_t length,
                       const std::optional<std::string>& part_sha1) {
  std::error_code ignored;
  if (item.size && length != *item.size) {
    fs::remove(part, ignored);
    return fail(ErrorKind::invalid, "size mismatch for {} ({} vs {})", path_text(item.path), length,
                *item.size);
  }
  if (item.sha1) {
    const Result<std::string> actual =
        part_sha1 ? Result<std::string>(*part_sha1) : platform::sha1_file(part);
    if (!actual) return actual.failure();
    if (!same_sha1(*actual, *item.sha1)) {
      fs::remove(part, ignored);
      return fail(ErrorKind::invalid, "hash mismatch for {}", path_text(item.path));
    }
  }
  if (needs_archive_check(item)) {
    if (Status archive = check_zip_archive(part); !archive) {
      fs::remove(part, ignored);
      return fail(ErrorKind::invalid, "not a zip archive: {} ({})", path_text(item.path),
                  archive.error());
    }
  }
  return {};
}

// Copies `source` to `part` with the source's mode, feeding `digest` on the way when there
// is one. Every error begins "copy {source}".
Status copy_to_part(const fs::path& source, const fs::path& part, std::optional<Sha1>& digest) {
  const auto copy_error = [&source](const Error& error) {
    return fail("copy {}: {}", path_text(source), error.message);
  };
  PartFile file;
  if (Status opened = file.open(part); !opened) return copy_error(opened.failure());
  Status written;  // the part file's failure, which stops the reading
  const Status read = platform::read_file_blocks(source, [&](std::string_view block) {
    if (digest) digest->update(block);
    written = file.write(block);
    return written;
  });
  if (!written) return copy_error(written.failure());
  // The reader's own error names the source.
  if (!read) return fail("copy {}", read.error());
  if (Status closed = file.close(); !closed) return copy_error(closed.failure());
  std::error_code error;
  const fs::perms mode = fs::status(source, error).permissions();
  if (!error) fs::permissions(part, mode, error);
  if (error) return copy_error(Error{error.message()});
  return {};
}

}  // namespace

std::filesystem::path part_path(const std::filesystem::path& path) {
  fs::path part = path;
  part += ".part";
  return part;
}

bool is_present(const std::filesystem::path& path, std::optional<std::uint64_t> size) {
  return is_present(path_utf8(path).c_str(), size);
}

bool is_present(const char* path, std::optional<std::uint64_t> size) {
  const std::optional<std::uint64_t> length = platform::regular_file_length(path);
  return length && (!size || *length == *size);
}

bool needs_archive_check(const DownloadItem& item) {
  return !item.sha1 && item.path.extension() == ".jar";
}

Status create_parent_folder(const std::filesystem::path& path) {
  const fs::path parent = path.parent_path();
  std::error_code error;
  if (!parent.empty()) fs::create_directories(parent, error);
  if (error) return fail("create {}: {}", path_text(parent), error.message());
  return {};
}

Status PartFile::open(const std::filesystem::path& path) {
  file_.reset(platform::open_c_file(path, "wbx"));
  if (!file_ && errno == EEXIST) {
    std::error_code ignored;
    fs::remove(path, ignored);
    file_.reset(platform::open_c_file(path, "wbx"));
  }
  if (!file_) return Error{os_error_text(errno)};
  return {};
}

Status PartFile::write(std::string_view piece) {
  if (std::fwrite(piece.data(), 1, piece.size(), file_.get()) != piece.size()) {
    return Error{os_error_text(errno)};
  }
  return {};
}

Status PartFile::close() {
  if (std::fclose(file_.release()) != 0) return Error{os_error_text(errno)};
  return {};
}

Result<std::uint64_t> finish_part_file(const std::filesystem::path& part, const DownloadItem& item,
                                       const std::optional<std::string>& part_sha1) {
  std::error_code error;
  const std::uintmax_t length = fs::file_size(part, error);
  if (error) return Error{error.message()};
  if (Status checked = check_part_file(part, item, length, part_sha1); !checked) {
    return checked.failure();
  }
  // Before the rename: a program must never be in place without them.
  if (item.executable) {
    if (Status made = add_run_bits(part); !made) {
      return fail("set the run bits of {}: {}", path_text(item.path), made.error());
    }
  }
  // rename replaces the destination in one step, so readers never miss the file.
  fs::rename(part, item.path, error);
  if (error) return fail("rename {}: {}", path_text(item.path), error.message());
  return length;
}

Result<std::uint64_t> copy_to_item(const std::filesystem::path& source, const DownloadItem& item) {
  if (Status made = create_parent_folder(item.path); !made) return made.failure();
  const fs::path part = part_path(item.path);
  std::optional<Sha1> digest;
  if (item.sha1) digest.emplace();
  if (Status copied = copy_to_part(source, part, digest); !copied) {
    std::error_code ignored;
    fs::remove(part, ignored);
    return copied.failure();
  }
  const auto part_sha1 = digest ? std::optional<std::string>(digest->finish()) : std::nullopt;
  return finish_part_file(part, item, part_sha1);
}

Result<std::uint64_t> copy_local_source(const std::filesystem::path& source,
                                        const std::filesystem::path& destination,
                                        std::optional<std::uint64_t> size,
                                        const std::optional<std::string>& sha1) {
  return copy_to_item(source, DownloadItem{.size = size,
                                           .path = destination,
                                           .sha1 = sha1,
                                           .copy_from = std::nullopt,
                                           .url = std::nullopt});
}

}  // namespace velka
