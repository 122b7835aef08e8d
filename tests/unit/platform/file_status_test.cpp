/*
 * Tests is_link, which says whether an entry is itself a link, and regular_file_length, which
 * gives a size only for a regular file reached without following a link. It also checks that
 * OpenFolder, which makes the same lookups relative to a folder held open, agrees with lookups by
 * full path. Cases that need a kind of link the system cannot make are skipped through the harness
 * helpers instead of failing.
 */
#include "platform/file_status.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "harness/links.h"
#include "harness/temp_dir.h"

namespace velka::platform {
namespace {

namespace fs = std::filesystem;

TEST(FileStatus, OnlyALinkItselfIsALink) {
  VELKA_SKIP_WHEN(test::folder_links_unavailable_reason());
  test::TempDir dir;
  const fs::path file = dir.path() / "file";
  const fs::path folder = dir.path() / "folder";
  std::ofstream(file) << "12345";
  fs::create_directory(folder);
  test::make_folder_link(folder, dir.path() / "to_folder");
  // The link points back at an ancestor, so a check that followed links would loop.
  test::make_folder_link(dir.path(), folder / "cycle");

  EXPECT_FALSE(is_link(file));
  EXPECT_FALSE(is_link(folder));
  // A missing path is simply not a link.
  EXPECT_FALSE(is_link(dir.path() / "missing"));
  EXPECT_TRUE(is_link(dir.path() / "to_folder"));
  EXPECT_TRUE(is_link(folder / "cycle"));
  EXPECT_EQ(regular_file_length(file), 5u);
  EXPECT_EQ(regular_file_length(folder), std::nullopt);
  // A link to a folder gives no length, just like the folder itself.
  EXPECT_EQ(regular_file_length(dir.path() / "to_folder"), std::nullopt);

  // The rest needs links to files and to missing targets, and returns early where those cannot be
  // made.
  if (test::case_needs_missing_links("links to a file and to nothing")) return;
  test::make_link(file, dir.path() / "to_file");
  test::make_link(dir.path() / "missing", dir.path() / "dangling");
  EXPECT_TRUE(is_link(dir.path() / "to_file"));
  EXPECT_TRUE(is_link(dir.path() / "dangling"));
  // A link to a regular file still gives no length, which shows the link is not followed.
  EXPECT_EQ(regular_file_length(dir.path() / "to_file"), std::nullopt);
}

// Lookups below a folder held open give what the same lookups by the whole path give, also
// for a folder that could not be opened.
TEST(FileStatus, LookupsBelowAnOpenFolderMatchThoseByTheWholePath) {
  test::TempDir dir;
  const fs::path folder = dir.path() / "objects";
  fs::create_directories(folder / "ab");
  std::ofstream(folder / "ab" / "file") << "12345";
  fs::create_directory(folder / "ab" / "folder");
  // These cover a file, a folder, a missing leaf and a missing middle folder.
  std::vector<const char*> relatives = {"ab/file", "ab/folder", "ab/none", "none/file"};
  if (!test::case_needs_missing_links("a link to a file")) {
    test::make_link(folder / "ab" / "file", folder / "ab" / "link");
    relatives.push_back("ab/link");
  }
  if (!test::case_needs_missing_folder_links("a link to a folder")) {
    test::make_folder_link(folder / "ab" / "folder", folder / "ab" / "folder-link");
    relatives.push_back("ab/folder-link");
  }
  const OpenFolder open(folder);
  // Opening a missing folder is not an error at construction. Every lookup through it then gives
  // no length.
  const OpenFolder missing(dir.path() / "missing");
  for (const char* relative : relatives) {
    SCOPED_TRACE(relative);
    // Each relative lookup must give exactly what the full-path lookup gives.
    EXPECT_EQ(open.regular_file_length(relative), regular_file_length(folder / relative));
    EXPECT_EQ(missing.regular_file_length(relative), std::nullopt);
  }
  EXPECT_EQ(open.regular_file_length("ab/file"), 5u);
}

}  // namespace
}  // namespace velka::platform
