/*
 * Checks that each TempDir makes its own empty folder directly inside the system temporary folder,
 * and that leaving its scope deletes everything below it but not a folder reached through a link
 * inside it.
 */
#include "harness/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>

#include "harness/links.h"

namespace velka::test {
namespace {

namespace fs = std::filesystem;

TEST(TempDir, IsAFreshEmptyFolderUnderTheSystemTempFolder) {
  const TempDir first;
  const TempDir second;
  EXPECT_TRUE(fs::is_directory(first.path()));
  EXPECT_TRUE(fs::is_empty(first.path()));
  // Windows names its temporary folder with a trailing separator, which the Windows build's
  // standard library cannot compare.
  fs::path temp = fs::temp_directory_path();
  // A trailing separator leaves an empty filename, so parent_path then strips only that separator
  // and names the folder itself.
  if (!temp.has_filename()) temp = temp.parent_path();
  EXPECT_TRUE(fs::equivalent(first.path().parent_path(), temp));
  EXPECT_NE(first.path(), second.path());
}

TEST(TempDir, RemovesNestedContentButNotWhatALinkPointsTo) {
  VELKA_SKIP_WITHOUT_LINKS();
  const TempDir outside;
  const auto kept = outside.path() / "kept.txt";
  std::ofstream(kept) << "keep me";
  fs::path removed;
  {
    const TempDir dir;
    removed = dir.path();
    fs::create_directories(dir.path() / "a" / "b");
    std::ofstream(dir.path() / "a" / "b" / "file.txt") << "text";
    make_folder_link(outside.path(), dir.path() / "a" / "link");
  }
  // The inner scope has ended here, so dir's destructor has already run.
  EXPECT_FALSE(fs::exists(removed));
  EXPECT_TRUE(fs::exists(kept));
}

}  // namespace
}  // namespace velka::test
