#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string_view>

#include "install/fetcher.h"
#include "util/result.h"

// Steps of fetching one item, shared between the fetcher's source files.
namespace velka {

// Whether the file already at the item's path passes: the presence test, and when `deep`
// its SHA-1 (or, for a Java archive without one, its zip form).
bool accepted_in_place(const DownloadItem& item, bool deep);

// Creates the folder that will hold `path`, with every missing ancestor.
Status create_parent_folder(const std::filesystem::path& path);

// The most a download without a declared size may hold: 1 GiB, far above the largest file of
// the setup (the Java runtime's `lib/modules`, some 150 MB). A body that goes past it could
// only fill the disk.
inline constexpr std::uint64_t undeclared_download_limit = std::uint64_t{1} << 30;

// Downloads `item.url` to the item's part file in up to three attempts, then moves it into
// place once it passes the item's checks; returns its length. An attempt stops as soon as
// the body passes the item's `size` ("size mismatch") or, without one, `undeclared_limit`.
Result<std::uint64_t> download_item(const DownloadItem& item, const FetchOptions& options,
                                    std::uint64_t undeclared_limit = undeclared_download_limit);

// Copies `source` to the item's part file, hashed as it is written when the item has a
// SHA-1 and with the source's mode, then finishes it like a download; returns its length.
Result<std::uint64_t> copy_to_item(const std::filesystem::path& source, const DownloadItem& item);

// A Java archive without a SHA-1: only its zip form can tell a whole file from an error
// page or a body cut short.
bool needs_archive_check(const DownloadItem& item);

// Whether `file` reads as a zip archive: an end-of-central-directory record that reaches
// the end of the file, and a central directory that ends where that record begins; else
// what is wrong, or the operating system's error text.
Status check_zip_archive(const std::filesystem::path& file);

// A part file being written; closed on every path, with the close checked when the content
// is complete (a full disk may only show then). Errors are the operating system's texts.
class PartFile {
 public:
  // Creates the file exclusively, so nothing is ever written through a link planted at
  // its path; only when a leftover file or link is there is it removed and the create
  // tried once more.
  Status open(const std::filesystem::path& path);
  Status write(std::string_view piece);
  Status close();

 private:
  struct Closer {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };
  std::unique_ptr<std::FILE, Closer> file_;
};

}  // namespace velka
