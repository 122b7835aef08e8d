#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file_replace.h"
#include "util/result.h"

namespace velka::platform {

// Why a file was not read.
enum class UnreadFile : std::uint8_t {
  missing,      // nothing by that name, nor behind a link
  folder,       // a folder, which no file is written over either
  not_regular,  // a pipe, a device or a socket: never waited on nor read
  too_large,    // more bytes than the limit, or grew past it while it was read
  failed,       // it could not be opened, read or held in memory
};

// A file read whole within a limit: its bytes, or why there are none.
struct FileRead {
  std::optional<std::string> bytes;
  UnreadFile unread = UnreadFile::failed;  // when there are no bytes

  // There but not read (its kind, its size, its permissions, another program holding it,
  // an I/O error): what it holds was never seen, so the launcher must not write over it
  // either. Only a missing file may be taken for an empty one.
  bool refused() const { return !bytes && unread != UnreadFile::missing; }
};

// The bytes of the regular file that `path` names (a link to one counts), when there are
// at most `max_bytes` of them. A pipe, a device, a socket or a folder is opened without
// waiting on it and never read; of a file that is or grows larger than `max_bytes` while it
// is read, no more than `max_bytes` + 1 bytes are read. Every file the launcher reads whole
// is read here, each kind with a limit far above any real file of its kind.
FileRead read_bounded_file(const std::filesystem::path& path, std::uint64_t max_bytes);

// The bytes alone, for readers to which any failure is the same.
inline std::optional<std::string> read_regular_file(const std::filesystem::path& path,
                                                    std::uint64_t max_bytes) {
  return read_bounded_file(path, max_bytes).bytes;
}

// Why `read_bounded_file` would refuse `path` (`FileRead::refused`), found without reading
// it; none when it would not. What a writer asks before it replaces a file that it did not
// read first.
std::optional<UnreadFile> reading_refusal(const std::filesystem::path& path,
                                          std::uint64_t max_bytes);

// Why the file at `path` was not read, as an error text that names it: "{path}: not a
// regular file", "{path}: larger than {max_bytes} bytes", and so on.
Error unread_file_error(const std::filesystem::path& path, UnreadFile unread,
                        std::uint64_t max_bytes);

// For a writer that replaces `path` without reading it first: the error (naming the file)
// when `read_bounded_file` would refuse it, which the writer then leaves as it is.
Status check_rewritable(const std::filesystem::path& path, std::uint64_t max_bytes);

// For a writer of a file that is read with `max_bytes`: the error (naming the file) when
// `contents` holds more, so that no writer leaves a file its own reader refuses.
Status check_within_limit(const std::filesystem::path& path, std::string_view contents,
                          std::uint64_t max_bytes);

// Puts `contents` in `file`, which is read with `max_bytes`, by `replace_file_contents`,
// making its folder first; unless `check_rewritable` or `check_within_limit` gives the
// error, which is returned.
Status replace_bounded_file(const std::filesystem::path& file, std::string_view contents,
                            std::uint64_t max_bytes, FileAccess access = FileAccess::normal);

}  // namespace velka::platform
