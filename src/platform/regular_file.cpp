#include "platform/regular_file.h"

#include <fmt/format.h>

#include <algorithm>
#include <new>
#include <system_error>

#include "platform/regular_file_system.h"
#include "util/path_text.h"

namespace velka::platform {
namespace {

constexpr std::size_t read_chunk = 1 << 20;

// Reads to the end or until more than `max_bytes` came; why not, on a read error or when
// the file holds more.
std::optional<UnreadFile> read_at_most(const OwnedHandle& file, std::uint64_t max_bytes,
                                       std::string& bytes) {
  for (;;) {
    const std::size_t wanted = std::min<std::uint64_t>(read_chunk, max_bytes + 1 - bytes.size());
    const std::size_t old_size = bytes.size();
    bytes.resize(old_size + wanted);
    const std::optional<std::size_t> got = read_some(file, bytes.data() + old_size, wanted);
    bytes.resize(old_size + got.value_or(0));
    if (!got) return UnreadFile::failed;
    if (*got == 0) return std::nullopt;
    if (bytes.size() > max_bytes) return UnreadFile::too_large;
  }
}

std::string unread_text(UnreadFile unread, std::uint64_t max_bytes) {
  switch (unread) {
    case UnreadFile::missing:
      return "not found";
    case UnreadFile::folder:
      return "a folder";
    case UnreadFile::not_regular:
      return "not a regular file";
    case UnreadFile::too_large:
      return fmt::format("larger than {} bytes", max_bytes);
    case UnreadFile::failed:
      break;
  }
  return "cannot be read";
}

}  // namespace

FileRead read_bounded_file(const std::filesystem::path& path, std::uint64_t max_bytes) {
  const OpenedFile opened = open_to_read(path, max_bytes);
  if (opened.unread) return {std::nullopt, *opened.unread};
  try {
    std::string bytes;
    // The size known now, and one more byte to see a file that grew past the limit.
    bytes.reserve(static_cast<std::size_t>(opened.size) + 1);
    if (const auto unread = read_at_most(opened.handle, max_bytes, bytes)) {
      return {std::nullopt, *unread};
    }
    return {std::move(bytes)};
  } catch (const std::bad_alloc&) {
    return {std::nullopt, UnreadFile::failed};
  }
}

std::optional<UnreadFile> reading_refusal(const std::filesystem::path& path,
                                          std::uint64_t max_bytes) {
  const OpenedFile opened = open_to_read(path, max_bytes);
  if (!opened.unread || !FileRead{std::nullopt, *opened.unread}.refused()) return std::nullopt;
  return opened.unread;
}

Error unread_file_error(const std::filesystem::path& path, UnreadFile unread,
                        std::uint64_t max_bytes) {
  return fail(ErrorKind::invalid, "{}: {}", path_text(path), unread_text(unread, max_bytes));
}

Status check_rewritable(const std::filesystem::path& path, std::uint64_t max_bytes) {
  if (const auto refused = reading_refusal(path, max_bytes)) {
    return unread_file_error(path, *refused, max_bytes);
  }
  return {};
}

Status check_within_limit(const std::filesystem::path& path, std::string_view contents,
                          std::uint64_t max_bytes) {
  if (contents.size() <= max_bytes) return {};
  return fail(ErrorKind::invalid, "{}: not written: it would hold more than {} bytes",
              path_text(path), max_bytes);
}

Status replace_bounded_file(const std::filesystem::path& file, std::string_view contents,
                            std::uint64_t max_bytes, FileAccess access) {
  if (Status rewritable = check_rewritable(file, max_bytes); !rewritable) return rewritable;
  if (Status fits = check_within_limit(file, contents, max_bytes); !fits) return fits;
  std::error_code ignored;
  std::filesystem::create_directories(file.parent_path(), ignored);
  return replace_file_contents(file, contents, access);
}

}  // namespace velka::platform
