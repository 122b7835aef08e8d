#include "platform/file_status.h"

#include <gtest/gtest.h>

#include <fstream>

#include "harness/temp_dir.h"

namespace velka::platform {
namespace {

namespace fs = std::filesystem;

TEST(FileStatus, OnlyALinkItselfIsALink) {
  test::TempDir dir;
  const fs::path file = dir.path() / "file";
  const fs::path folder = dir.path() / "folder";
  std::ofstream(file) << "12345";
  fs::create_directory(folder);
  fs::create_symlink(file, dir.path() / "to_file");
  fs::create_directory_symlink(folder, dir.path() / "to_folder");
  fs::create_symlink(dir.path() / "missing", dir.path() / "dangling");
  fs::create_directory_symlink(dir.path(), folder / "cycle");

  EXPECT_FALSE(is_link(file));
  EXPECT_FALSE(is_link(folder));
  EXPECT_FALSE(is_link(dir.path() / "missing"));
  EXPECT_TRUE(is_link(dir.path() / "to_file"));
  EXPECT_TRUE(is_link(dir.path() / "to_folder"));
  EXPECT_TRUE(is_link(dir.path() / "dangling"));
  EXPECT_TRUE(is_link(folder / "cycle"));

  EXPECT_EQ(regular_file_length(file), 5u);
  EXPECT_EQ(regular_file_length(dir.path() / "to_file"), std::nullopt);
  EXPECT_EQ(regular_file_length(folder), std::nullopt);
}

}  // namespace
}  // namespace velka::platform
