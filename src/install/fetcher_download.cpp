#include <cerrno>
#include <cstdio>
#include <memory>
#include <system_error>
#include <thread>

#include "install/fetcher_steps.h"
#include "net/http_agent.h"
#include "util/sha1.h"

namespace velka {
namespace {

namespace fs = std::filesystem;

std::string os_error_text(int code) {
  return std::error_code(code, std::generic_category()).message();
}

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// The part file being written; closed on every path, with the close checked when the body
// is complete (a full disk may only show then).
class PartFile {
 public:
  // A leftover part file, or a link planted in its place, is removed first and the new
  // file created exclusively, so the download can never be written through a link.
  Status open(const fs::path& path) {
    std::error_code ignored;
    fs::remove(path, ignored);
    file_.reset(std::fopen(path.c_str(), "wbx"));
    if (!file_) return Error{os_error_text(errno)};
    return {};
  }
  Status write(std::string_view piece) {
    if (std::fwrite(piece.data(), 1, piece.size(), file_.get()) != piece.size()) {
      return Error{os_error_text(errno)};
    }
    return {};
  }
  Status close() {
    if (std::fclose(file_.release()) != 0) return Error{os_error_text(errno)};
    return {};
  }

 private:
  std::unique_ptr<std::FILE, FileCloser> file_;
};

// One attempt: the body is hashed while it is written, so the check needs no second read.
Result<std::uint64_t> download_once(const DownloadItem& item, const fs::path& part,
                                    const net::HttpAgent& agent) {
  PartFile file;
  if (Status opened = file.open(part); !opened) return opened.failure();
  std::optional<Sha1> digest;
  if (item.sha1) digest.emplace();
  const net::BodySink sink = [&file, &digest](std::string_view piece) {
    if (digest) digest->update(piece);
    return file.write(piece);
  };
  const net::HttpResult reply = agent.get_streamed(*item.url, sink);
  if (!reply) return Error{reply.error().message, reply.error().kind};
  if (Status closed = file.close(); !closed) return closed.failure();
  const auto part_sha1 = digest ? std::optional<std::string>(digest->finish()) : std::nullopt;
  return finish_part_file(part, item.path, item.size, item.sha1, part_sha1);
}

}  // namespace

Result<std::uint64_t> download_item(const DownloadItem& item, const FetchOptions& options) {
  const net::HttpAgent& agent = options.agent;
  const fs::path part = part_path(item.path);
  Error last_error;
  for (std::size_t attempt = 0; attempt <= options.attempt_waits.size(); ++attempt) {
    if (attempt > 0) std::this_thread::sleep_for(options.attempt_waits[attempt - 1]);
    Result<std::uint64_t> length = download_once(item, part, agent);
    if (length) return length;
    last_error = length.failure();
  }
  return fail(last_error.kind, "download failed: {} ({})", last_error.message, *item.url);
}

}  // namespace velka
