#include <thread>

#include "install/fetcher_steps.h"
#include "net/http_agent.h"
#include "util/sha1.h"

namespace velka {
namespace {

namespace fs = std::filesystem;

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
  return finish_part_file(part, item, part_sha1);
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
