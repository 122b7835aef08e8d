#include "util/file_io.h"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <system_error>

#include "util/path_text.h"
#include "util/reuse_pool.h"

namespace velka {
namespace {

constexpr std::size_t file_block_size = 1024 * 1024;

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

Error os_error() {
  return Error{std::error_code(errno, std::generic_category()).message()};
}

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
  const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path_utf8(path).c_str(), "rb"));
  if (!file) return os_error();
  // The blocks are read straight into our buffer; stdio's own would only add a copy.
  std::setvbuf(file.get(), nullptr, _IONBF, 0);
  const auto lease = file_blocks().borrow();
  char* const block = lease->bytes;
  while (const std::size_t count = std::fread(block, 1, file_block_size, file.get())) {
    if (Status taken = sink(std::string_view(block, count)); !taken) return taken;
  }
  if (std::ferror(file.get())) return os_error();
  return {};
}

}  // namespace velka
