/*
 * Checks that find_program walks a colon-separated folder list in order and returns the first
 * entry that holds an executable file. A file without execute permission or a folder of that name
 * does not count.
 */
#include "platform/linux/program_search.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "harness/temp_dir.h"

namespace velka {
namespace {

TEST(FindProgram, FirstExecutableInAbsoluteFolders) {
  test::TempDir dir;
  const auto first = dir.path() / "first";
  const auto second = dir.path() / "second";
  std::filesystem::create_directories(first);
  std::filesystem::create_directories(second);
  std::ofstream(first / "tool") << "not executable";
  std::ofstream(second / "tool") << "#!/bin/sh\n";
  std::filesystem::permissions(second / "tool", std::filesystem::perms::owner_all);
  std::filesystem::create_directories(second / "folder_tool");

  // A relative entry and an empty entry come before the two real folders.
  const std::string list = "relative::" + first.string() + ":" + second.string();
  // first/tool exists but lacks execute permission, so the search moves on to second.
  EXPECT_EQ(platform::find_program("tool", list), second / "tool");
  EXPECT_EQ(platform::find_program("folder_tool", list), std::nullopt);
  EXPECT_EQ(platform::find_program("missing", list), std::nullopt);
  // An empty list yields nothing.
  EXPECT_EQ(platform::find_program("tool", ""), std::nullopt);
}

}  // namespace
}  // namespace velka
