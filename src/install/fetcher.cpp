#include "install/fetcher.h"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <exception>
#include <mutex>
#include <string_view>

#include "install/fetcher_steps.h"
#include "install/fetcher_workers.h"
#include "platform/file_blocks.h"
#include "util/path_text.h"
#include "util/sha1.h"

namespace velka {
namespace {

namespace fs = std::filesystem;

// Whether the path has a "." or ".." part or an empty one (a repeated or trailing
// separator): only such a path can name the same file as another of different text.
bool may_need_normalising(const fs::path::string_type& path) {
  using Char = fs::path::value_type;
  const Char separators[] = {Char('/'), Char(fs::path::preferred_separator), Char(0)};
  const Char dot = Char('.');
  const std::basic_string_view<Char> text(path);
  std::size_t start = !text.empty() && text.find_first_of(separators) == 0 ? 1 : 0;
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find_first_of(separators, start), text.size());
    const std::basic_string_view<Char> part = text.substr(start, end - start);
    const bool dots = !part.empty() && part.size() <= 2 &&
                      part.find_first_not_of(dot) == std::basic_string_view<Char>::npos;
    if (part.empty() || dots) return true;
    start = end + 1;
  }
  return false;
}

// Items naming one destination are fetched once, as the first of them says: two workers
// would otherwise write the same part file at once. For each item, how many items of the
// list it stands for: 1 and more for the first of a destination, 0 for a repeat. The
// repeats still count in `total`, and all of them count in `done` once the file is in
// place, so `done` reaches `total`. The destinations go into one open-addressing table:
// thousands of items, one allocation.
std::vector<std::size_t> count_copies(std::vector<DownloadItem>& items) {
  constexpr std::size_t empty = SIZE_MAX;
  std::vector<std::size_t> copies(items.size(), 1);
  std::vector<std::size_t> slots(std::bit_ceil(2 * items.size()), empty);
  const std::size_t mask = slots.size() - 1;
  for (std::size_t i = 0; i < items.size(); ++i) {
    fs::path& path = items[i].path;
    if (may_need_normalising(path.native())) path = path.lexically_normal();
    std::size_t slot = std::hash<fs::path::string_type>{}(path.native()) & mask;
    while (slots[slot] != empty && items[slots[slot]].path.native() != path.native()) {
      slot = (slot + 1) & mask;
    }
    if (slots[slot] == empty) {
      slots[slot] = i;
    } else {
      ++copies[slots[slot]];
      copies[i] = 0;
    }
  }
  return copies;
}

// A copy that fails its checks is dropped quietly: the download follows.
std::optional<std::uint64_t> copied_from_local_source(const DownloadItem& item) {
  if (!item.copy_from || !is_present(*item.copy_from, item.size)) return std::nullopt;
  const Result<std::uint64_t> copied = copy_to_item(*item.copy_from, item);
  if (!copied) return std::nullopt;
  return *copied;
}

Result<std::uint64_t> fetch_item(const DownloadItem& item, bool deep, const FetchOptions& options) {
  if (accepted_in_place(item, deep)) return std::uint64_t{0};
  if (const auto copied = copied_from_local_source(item)) return *copied;
  if (!item.url) return fail("no source for {}", path_text(item.path));
  if (Status made = create_parent_folder(item.path); !made) return made.failure();
  return download_item(item, options);
}

Result<std::uint64_t> try_fetch_item(const DownloadItem& item, bool deep,
                                     const FetchOptions& options) {
  try {
    return fetch_item(item, deep, options);
  } catch (const std::exception& error) {
    return fail("{}: {}", path_text(item.path), error.what());
  }
}

// The worker boundary: anything that goes wrong with an item becomes its error text, and a
// failed item leaves no part file. Only a failure to make that text (out of memory) throws.
Result<std::uint64_t> fetch_item_cleanly(const DownloadItem& item, bool deep,
                                         const FetchOptions& options) {
  Result<std::uint64_t> length = try_fetch_item(item, deep, options);
  if (!length) {
    std::error_code ignored;
    fs::remove(part_path(item.path), ignored);
  }
  return length;
}

// What the workers of one batch share; it outlives them all.
struct Batch {
  Batch(std::vector<DownloadItem> batch_items, InstallProgress& job_progress, bool deep_check,
        const FetchOptions& fetch_options)
      : items(std::move(batch_items)),
        copies(count_copies(items)),
        progress(job_progress),
        deep(deep_check),
        options(fetch_options) {}

  std::vector<DownloadItem> items;  // each emptied by the worker that took it
  const std::vector<std::size_t> copies;
  InstallProgress& progress;
  const bool deep;
  const FetchOptions& options;
  std::atomic<std::size_t> next = 0;
  std::atomic<bool> failed = false;  // set once `error` holds one or a run threw; read unlocked
  std::mutex error_mutex;
  std::optional<Error> error;  // the error stored last
};

bool should_stop(const Batch& batch) {
  return batch.progress.cancel || batch.failed;
}

void store_error(Batch& batch, Error error) {
  const std::lock_guard lock(batch.error_mutex);
  batch.error = std::move(error);
  batch.failed = true;
}

void take_items(Batch& batch) {
  while (!should_stop(batch)) {
    const std::size_t index = batch.next.fetch_add(1);
    if (index >= batch.items.size()) return;
    DownloadItem& item = batch.items[index];
    const std::size_t copies = batch.copies[index];
    const Result<std::uint64_t> length =
        copies > 0 ? fetch_item_cleanly(item, batch.deep, batch.options) : std::uint64_t{0};
    // Freed here, on the worker: a batch of thousands of items would otherwise free them all
    // on one thread at its end.
    item = {};
    if (!length) {
      store_error(batch, length.failure());
      return;
    }
    if (*length > 0) batch.progress.bytes_written += *length;
    batch.progress.done += copies;
  }
}

// A throw stops the batch like a failed item; the workers make it the batch's error.
void run_worker(Batch& batch) {
  try {
    take_items(batch);
  } catch (...) {
    batch.failed = true;
    throw;
  }
}

void run_workers(Batch& batch, FetchWorkers& workers, std::size_t count) {
  if (Status started = workers.run(count, [&batch] { run_worker(batch); }); !started) {
    store_error(batch, started.failure());
  }
}

}  // namespace

bool accepted_in_place(const DownloadItem& item, bool deep) {
  if (!is_present(item.path, item.size)) return false;
  if (!deep) return true;
  if (item.sha1) {
    const Result<std::string> actual = platform::sha1_file(item.path);
    return actual && same_sha1(*actual, *item.sha1);
  }
  return !needs_archive_check(item) || check_zip_archive(item.path).ok();
}

Status fetch_all(std::vector<DownloadItem> items, InstallProgress& progress, bool deep,
                 const FetchOptions& options, std::size_t already_in_place) {
  progress.done = 0;  // first, so that a reader never sees more done than the new total
  progress.total = items.size() + already_in_place;
  progress.done = already_in_place;
  if (items.empty()) {
    // Every file in place: the batch is done, yet a stop asked for still ends it.
    if (progress.cancel && already_in_place > 0) return fail("cancelled");
    return {};
  }
  Batch batch(std::move(items), progress, deep, options);
  const std::size_t destinations = batch.copies.size() - std::ranges::count(batch.copies, 0u);
  const std::size_t count = std::clamp<std::size_t>(options.workers, 1, destinations);
  if (options.pool != nullptr) {
    run_workers(batch, *options.pool, count);
  } else {
    FetchWorkers workers;
    run_workers(batch, workers, count);
  }
  if (progress.cancel) return fail("cancelled");
  if (batch.error) return *batch.error;
  return {};
}

}  // namespace velka
