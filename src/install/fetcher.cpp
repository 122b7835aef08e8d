#include "install/fetcher.h"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <unordered_map>

#include "install/fetcher_steps.h"
#include "util/sha1.h"

namespace velka {
namespace {

namespace fs = std::filesystem;

struct BatchEntry {
  DownloadItem item;
  std::size_t copies = 1;  // items of the list with this destination
};

// Items naming one destination are fetched once, as the first of them says: two workers
// would otherwise write the same part file at once. The repeats still count in `total`,
// and all of them count in `done` once the file is in place, so `done` reaches `total`.
std::vector<BatchEntry> merge_same_destinations(std::vector<DownloadItem> items) {
  std::vector<BatchEntry> entries;
  std::unordered_map<std::string, std::size_t> entry_of;
  for (DownloadItem& item : items) {
    const auto [found, added] =
        entry_of.try_emplace(item.path.lexically_normal().string(), entries.size());
    if (added) {
      entries.push_back({std::move(item)});
    } else {
      ++entries[found->second].copies;
    }
  }
  return entries;
}

bool accepted_in_place(const DownloadItem& item, bool deep) {
  if (!is_present(item.path, item.size)) return false;
  if (!deep || !item.sha1) return true;
  const Result<std::string> actual = sha1_file(item.path);
  return actual && same_sha1(*actual, *item.sha1);
}

// A copy that fails its checks is dropped quietly: the download follows.
std::optional<std::uint64_t> copied_from_local_source(const DownloadItem& item) {
  if (!item.copy_from || !is_present(*item.copy_from, item.size)) return std::nullopt;
  const Result<std::uint64_t> copied =
      copy_local_source(*item.copy_from, item.path, item.size, item.sha1);
  if (!copied) return std::nullopt;
  return *copied;
}

Result<std::uint64_t> fetch_item(const DownloadItem& item, bool deep, const FetchOptions& options) {
  if (accepted_in_place(item, deep)) return std::uint64_t{0};
  if (const auto copied = copied_from_local_source(item)) return *copied;
  if (!item.url) return fail("no source for {}", item.path.string());
  if (Status made = create_parent_folder(item.path); !made) return made.failure();
  return download_item(item, options);
}

Result<std::uint64_t> try_fetch_item(const DownloadItem& item, bool deep,
                                     const FetchOptions& options) noexcept {
  try {
    return fetch_item(item, deep, options);
  } catch (const std::exception& error) {
    return fail("{}: {}", item.path.string(), error.what());
  }
}

// The worker boundary: anything that goes wrong with an item becomes its error text, and a
// failed item leaves no part file.
Result<std::uint64_t> fetch_item_cleanly(const DownloadItem& item, bool deep,
                                         const FetchOptions& options) noexcept {
  Result<std::uint64_t> length = try_fetch_item(item, deep, options);
  if (!length) {
    std::error_code ignored;
    fs::remove(part_path(item.path), ignored);
  }
  return length;
}

// What the workers of one batch share; it outlives them all.
struct Batch {
  Batch(std::vector<BatchEntry> batch_entries, InstallProgress& job_progress, bool deep_check,
        const FetchOptions& fetch_options)
      : entries(std::move(batch_entries)),
        progress(job_progress),
        deep(deep_check),
        options(fetch_options) {}

  const std::vector<BatchEntry> entries;
  InstallProgress& progress;
  const bool deep;
  const FetchOptions& options;
  std::atomic<std::size_t> next = 0;
  std::mutex error_mutex;
  std::optional<Error> error;  // the error stored last
};

bool should_stop(Batch& batch) {
  if (batch.progress.cancel) return true;
  const std::lock_guard lock(batch.error_mutex);
  return batch.error.has_value();
}

void store_error(Batch& batch, Error error) {
  const std::lock_guard lock(batch.error_mutex);
  batch.error = std::move(error);
}

void run_worker(Batch& batch) {
  while (!should_stop(batch)) {
    const std::size_t index = batch.next.fetch_add(1);
    if (index >= batch.entries.size()) return;
    const BatchEntry& entry = batch.entries[index];
    const Result<std::uint64_t> length = fetch_item_cleanly(entry.item, batch.deep, batch.options);
    if (!length) {
      store_error(batch, length.failure());
      return;
    }
    batch.progress.bytes_written += *length;
    batch.progress.done += entry.copies;
  }
}

void run_workers(Batch& batch, std::size_t count) {
  std::vector<std::jthread> workers;
  workers.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    try {
      workers.emplace_back([&batch] { run_worker(batch); });
    } catch (const std::system_error& error) {
      store_error(batch, fail("cannot start a download worker: {}", error.what()));
      return;
    }
  }
}

}  // namespace

Status fetch_all(std::vector<DownloadItem> items, InstallProgress& progress, bool deep,
                 const FetchOptions& options) {
  progress.done = 0;
  progress.total = items.size();
  if (items.empty()) return {};
  Batch batch(merge_same_destinations(std::move(items)), progress, deep, options);
  run_workers(batch, std::clamp<std::size_t>(options.workers, 1, batch.entries.size()));
  if (progress.cancel) return fail("cancelled");
  if (batch.error) return *batch.error;
  return {};
}

}  // namespace velka
