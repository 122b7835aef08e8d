#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "install/checks_ahead.h"
#include "install/install_progress.h"
#include "net/http_agent.h"
#include "util/result.h"

namespace velka {

class FetchWorkers;

// One file to put in the game folder. An absent field skips the step that would use it.
struct DownloadItem {
  std::optional<std::uint64_t> size;
  std::filesystem::path path;
  std::optional<std::string> sha1;  // 40 hexadecimal digits, either letter case
  std::optional<std::filesystem::path>
      copy_from;  // the same file in the official launcher's folder
  std::optional<std::string> url;
  bool executable = false;  // a program: gets its run bits before it is moved into place
};

struct FetchOptions {
  std::size_t workers = 8;  // at most this many files at once; at least one
  // The pauses before the second and the third download attempt.
  std::array<std::chrono::milliseconds, 2> attempt_waits = {std::chrono::milliseconds(700),
                                                            std::chrono::milliseconds(1400)};
  // Every download goes through it; a job hands in its cancellable copy.
  net::HttpAgent agent{};
  // The install's worker threads, kept from one batch to the next so that their connections
  // stay open; a batch without them starts threads of its own.
  FetchWorkers* pool = nullptr;
};

// Puts every item at its destination, verified by size and SHA-1 where the item gives
// them: what is already there (by its metadata alone unless `deep`), else a copy of
// `copy_from`, else a download. A Java archive that comes without a SHA-1 must at least be
// a readable zip archive (in place too, when `deep`). Sets `progress.total` to the item
// count and counts `done` and `bytes_written`; stops between items once `progress.cancel`
// is set, with "cancelled". Otherwise the error of the item that failed last, if any.
// `already_in_place` counts items of the batch that the caller found present (by the same
// presence test) and so left out of `items`: they count in `total`, and in `done` from the
// start; with `items` empty, they still make a cancelled batch end with "cancelled".
Status fetch_all(std::vector<DownloadItem> items, InstallProgress& progress, bool deep,
                 const FetchOptions& options = {}, std::size_t already_in_place = 0);

// A batch whose in-place checks were queued ahead of its stage.
struct CheckedBatch {
  std::shared_ptr<std::vector<DownloadItem>> items;
  std::shared_ptr<ChecksAhead::List> checks;
  std::vector<std::pair<std::size_t, std::size_t>> repeats;  // (item, same destination before)
};

// Queues the in-place check of each item on `checks` (its presence test, and when `deep` its
// SHA-1 or zip form). A deep check reads the largest files first, and a destination named
// twice once.
CheckedBatch check_ahead(ChecksAhead& checks, std::vector<DownloadItem> items, bool deep);

// `fetch_all` for a batch checked ahead: waits for its checks, counting those passed in
// `done` as they come, then fetches the items that failed theirs; those passed count as in
// place. "cancelled" when cancelled meanwhile.
Status fetch_checked(CheckedBatch batch, ChecksAhead& checks, InstallProgress& progress, bool deep,
                     const FetchOptions& options);

// Copies `source` to `destination` through its part file, verified like a download and
// keeping the source's mode; returns the length now at the destination.
Result<std::uint64_t> copy_local_source(const std::filesystem::path& source,
                                        const std::filesystem::path& destination,
                                        std::optional<std::uint64_t> size,
                                        const std::optional<std::string>& sha1);

// Checks the part file against the item's size, SHA-1 and, for a Java archive without a
// SHA-1, its zip form; gives it run bits when the item is a program; then renames it over
// the item's path and returns its length. A part file that fails a check is removed. Pass
// `part_sha1` when the part file was hashed as it was written, to save reading it again.
Result<std::uint64_t> finish_part_file(const std::filesystem::path& part, const DownloadItem& item,
                                       const std::optional<std::string>& part_sha1 = std::nullopt);

// The path with ".part" appended to its full text, after any extension.
std::filesystem::path part_path(const std::filesystem::path& path);

// The presence test: a regular file that is not itself a symbolic link, of the expected
// size when one is known; one metadata read.
bool is_present(const std::filesystem::path& path, std::optional<std::uint64_t> size);
// The same for a path given as text, for callers that look at thousands of paths.
bool is_present(const char* path, std::optional<std::uint64_t> size);

}  // namespace velka
