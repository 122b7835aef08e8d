#include "platform/file_blocks.h"

#include <cstdint>
#include <limits>
#include <memory>

#include "platform/regular_file_system.h"
#include "util/reuse_pool.h"
#include "util/sha1.h"

namespace velka::platform {
namespace {

constexpr std::size_t file_block_size = 1024 * 1024;

// Game files, runtime files and downloads are read whatever their size.
constexpr std::uint64_t no_size_limit = std::numeric_limits<std::uint64_t>::max();

struct FileBlock {
  char bytes[file_block_size];
};

// Block buffers made once and lent to one reader at a time, never cleared: a deep check
// hashes thousands of small files, and a fresh zero-filled megabyte for each cost more than
// hashing them. Never destroyed: a reader still at work while the process ends keeps its own.
ReusePool<FileBlock>& file_blocks() {
  static auto* const pool =
      new ReusePool<FileBlock>([] { return std::unique_ptr<FileBlock>(new FileBlock); });
  return *pool;
}

}  // namespace

Status read_file_blocks(const std::filesystem::path& path, const BlockSink& sink) {
  const OpenedFile opened = open_to_read(path, no_size_limit);
  if (opened.unread) return unread_file_error(path, *opened.unread, no_size_limit);
  const auto lease = file_blocks().borrow();
  char* const block = lease->bytes;
  for (;;) {
    const std::optional<std::size_t> count = read_some(opened.handle, block, file_block_size);
    if (!count) return unread_file_error(path, UnreadFile::failed, no_size_limit);
    if (*count == 0) return {};
    if (Status taken = sink(std::string_view(block, *count)); !taken) return taken;
  }
}

Result<std::string> sha1_file(const std::filesystem::path& path) {
  Sha1 digest;
  const Status read = read_file_blocks(path, [&digest](std::string_view block) {
    digest.update(block);
    return Status{};
  });
  if (!read) return read.failure();
  return digest.finish();
}

}  // namespace velka::platform
