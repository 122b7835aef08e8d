#include "platform/file_tree.h"

#include <gtest/gtest.h>

#include <fstream>

#include "harness/temp_dir.h"

namespace velka::platform {
namespace {

namespace fs = std::filesystem;

TEST(FileTree, RemovesEverythingBelowButNothingALinkNames) {
  test::TempDir dir;
  const fs::path outside = dir.path() / "outside";
  fs::create_directories(outside / "kept");
  std::ofstream(outside / "kept" / "file") << "x";
  const fs::path tree = dir.path() / "tree";
  fs::create_directories(tree / "a" / "b");
  std::ofstream(tree / "a" / "b" / "file") << "y";
  fs::create_directory_symlink(outside, tree / "a" / "to_outside");
  fs::create_symlink(outside / "kept" / "file", tree / "to_file");
  fs::create_directory_symlink(tree, tree / "a" / "cycle");

  ASSERT_TRUE(remove_tree(tree));
  EXPECT_FALSE(fs::exists(fs::symlink_status(tree)));
  EXPECT_TRUE(fs::exists(outside / "kept" / "file"));
  EXPECT_TRUE(remove_tree(tree)) << "a missing tree is no error";
}

}  // namespace
}  // namespace velka::platform
