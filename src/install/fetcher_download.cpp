#include <cstdint>
#include <optional>
#include <thread>

#include "install/fetcher_steps.h"
#include "net/http_agent.h"
#include "util/path_text.h"
#include "util/sha1.h"

namespace velka {
namespace {

namespace fs = std::filesystem;

// Refuses the piece that would take the body past what the item may hold, before it is
// written: a server that sends more than it should never fills the disk.
class BodyLimit {
 public:
  BodyLimit(const DownloadItem& item, std::uint64_t undeclared_limit)
      : item_(item), limit_(item.size.value_or(undeclared_limit)) {}

  Status take(std::string_view piece) {
    received_ += piece.size();
    if (received_ <= limit_) return {};
    refusal_ = item_.size ? fail(ErrorKind::invalid, "size mismatch for {} ({} vs {})",
                                 path_text(item_.path), received_, *item_.size)
                          : fail(ErrorKind::invalid,
                                 "{} is larger than any file of the setup "
                                 "(more than {} bytes)",
                                 path_text(item_.path), limit_);
    return *refusal_;
  }

  // The refusal, which also ended the transfer, when there was one.
  const std::optional<Error>& refusal() const { return refusal_; }

 private:
  const DownloadItem& item_;
  const std::uint64_t limit_;
  std::uint64_t received_ = 0;
  std::optional<Error> refusal_;
};

// One attempt: the body is hashed while it is written, so the check needs no second read.
Result<std::uint64_t> download_once(const DownloadItem& item, const fs::path& part,
                                    const net::HttpAgent& agent, std::uint64_t undeclared_limit) {
  PartFile file;
  if (Status opened = file.open(part); !opened) return opened.failure();
  std::optional<Sha1> digest;
  if (item.sha1) digest.emplace();
  BodyLimit limit(item, undeclared_limit);
  const net::BodySink sink = [&file, &digest, &limit](std::string_view piece) -> Status {
    if (Status taken = limit.take(piece); !taken) return taken;
    if (digest) digest->update(piece);
    return file.write(piece);
  };
  const net::HttpResult reply = agent.get_streamed(*item.url, sink);
  if (limit.refusal()) return *limit.refusal();
  if (!reply) return Error{reply.error().message, reply.error().kind};
  if (Status closed = file.close(); !closed) return closed.failure();
  const auto part_sha1 = digest ? std::optional<std::string>(digest->finish()) : std::nullopt;
  return finish_part_file(part, item, part_sha1);
}

}  // namespace

Result<std::uint64_t> download_item(const DownloadItem& item, const FetchOptions& options,
                                    std::uint64_t undeclared_limit) {
  const net::HttpAgent& agent = options.agent;
  const fs::path part = part_path(item.path);
  Error last_error;
  for (std::size_t attempt = 0; attempt <= options.attempt_waits.size(); ++attempt) {
    if (attempt > 0) std::this_thread::sleep_for(options.attempt_waits[attempt - 1]);
    Result<std::uint64_t> length = download_once(item, part, agent, undeclared_limit);
    if (length) return length;
    last_error = length.failure();
  }
  return fail(last_error.kind, "download failed: {} ({})", last_error.message, *item.url);
}

}  // namespace velka
