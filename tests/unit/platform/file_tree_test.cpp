/*
 * Tests that remove_tree deletes a folder and everything in it while treating links as entries to
 * remove, never as places to descend into.
 */
#include "platform/file_tree.h"

#include <gtest/gtest.h>

#include <fstream>

#include "harness/links.h"
#include "harness/temp_dir.h"

namespace velka::platform {
namespace {

namespace fs = std::filesystem;

TEST(FileTree, RemovesEverythingBelowButNothingALinkNames) {
  VELKA_SKIP_WHEN(test::folder_links_unavailable_reason());
  test::TempDir dir;
  const fs::path outside = dir.path() / "outside";
  fs::create_directories(outside / "kept");
  std::ofstream(outside / "kept" / "file") << "x";
  const fs::path tree = dir.path() / "tree";
  fs::create_directories(tree / "a" / "b");
  std::ofstream(tree / "a" / "b" / "file") << "y";
  // A link from inside the tree to a folder outside it, and another back to the tree itself, catch
  // any descent through links.
  test::make_folder_link(outside, tree / "a" / "to_outside");
  if (!test::case_needs_missing_links("a link to a file")) {
    test::make_link(outside / "kept" / "file", tree / "to_file");
  }
  test::make_folder_link(tree, tree / "a" / "cycle");

  const Status removed = remove_tree(tree);
  // This is checked before the possible early return, so the outside file is verified even where
  // links cannot be removed.
  EXPECT_TRUE(fs::exists(outside / "kept" / "file"));
  if (test::case_left_out("the links removed", test::folder_links_unremovable_reason())) return;
  ASSERT_TRUE(removed) << removed.error();
  EXPECT_FALSE(fs::exists(fs::symlink_status(tree)));
  // Removing an already missing tree succeeds.
  EXPECT_TRUE(remove_tree(tree)) << "a missing tree is no error";
}

}  // namespace
}  // namespace velka::platform
