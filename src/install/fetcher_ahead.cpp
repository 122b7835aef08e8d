#include <algorithm>
#include <numeric>

#include "install/fetcher.h"
#include "install/fetcher_steps.h"
#include "util/result.h"

namespace velka {
namespace {

// The order of a deep check: the largest files first, so that no thread is left with a large
// one at the end while the others wait. A destination named again is left out and listed in
// `repeats` with the item that names it first.
std::vector<std::size_t> largest_first(const std::vector<DownloadItem>& items,
                                       std::vector<std::pair<std::size_t, std::size_t>>& repeats) {
  std::vector<std::size_t> sorted(items.size());
  std::iota(sorted.begin(), sorted.end(), std::size_t{0});
  std::ranges::sort(sorted, [&items](std::size_t a, std::size_t b) {
    const std::uint64_t size_a = items[a].size.value_or(0);
    const std::uint64_t size_b = items[b].size.value_or(0);
    if (size_a != size_b) return size_a > size_b;
    return items[a].path.native() < items[b].path.native();  // one destination's items adjoin
  });
  std::vector<std::size_t> order;
  order.reserve(sorted.size());
  for (const std::size_t index : sorted) {
    if (!order.empty() && items[index].path.native() == items[order.back()].path.native()) {
      repeats.emplace_back(index, order.back());
    } else {
      order.push_back(index);
    }
  }
  return order;
}

}  // namespace

CheckedBatch check_ahead(ChecksAhead& checks, std::vector<DownloadItem> items, bool deep) {
  CheckedBatch batch{.items = std::make_shared<std::vector<DownloadItem>>(std::move(items)),
                     .checks = nullptr,
                     .repeats = {}};
  std::vector<std::size_t> order =
      deep ? largest_first(*batch.items, batch.repeats) : std::vector<std::size_t>{};
  batch.checks = checks.add(
      batch.items->size(),
      [items = batch.items, deep](std::size_t index) {
        return accepted_in_place((*items)[index], deep);
      },
      std::move(order), deep ? 1 : ChecksAhead::presence_claim);
  return batch;
}

Status fetch_checked(CheckedBatch batch, ChecksAhead& checks, InstallProgress& progress, bool deep,
                     const FetchOptions& options) {
  std::vector<DownloadItem>& items = *batch.items;
  progress.done = 0;  // first, so that a reader never sees more done than the new total
  progress.total = items.size();
  if (!checks.wait(*batch.checks, progress.done) && !items.empty()) return fail("cancelled");
  std::vector<char> passed(items.size());
  for (std::size_t i = 0; i < items.size(); ++i) passed[i] = batch.checks->passed(i) ? 1 : 0;
  for (const auto& [item, first] : batch.repeats) passed[item] = passed[first];
  std::vector<DownloadItem> failed;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (passed[i] == 0) failed.push_back(std::move(items[i]));
  }
  const std::size_t in_place = items.size() - failed.size();
  return fetch_all(std::move(failed), progress, deep, options, in_place);
}

}  // namespace velka
