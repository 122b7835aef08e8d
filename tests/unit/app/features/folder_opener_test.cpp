#include "app/features/folder_opener.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "harness/temp_dir.h"
#include "platform/linux/program_search.h"

namespace velka {
namespace {

using namespace std::chrono_literals;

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

  const std::string list = "relative::" + first.string() + ":" + second.string();
  EXPECT_EQ(platform::find_program("tool", list), second / "tool");
  EXPECT_EQ(platform::find_program("folder_tool", list), std::nullopt);
  EXPECT_EQ(platform::find_program("missing", list), std::nullopt);
  EXPECT_EQ(platform::find_program("tool", ""), std::nullopt);
}

TEST(FolderOpener, PassesTheFolderAsTheOnlyArgumentAndCollectsTheChild) {
  test::TempDir dir;
  const auto touch = platform::find_program("touch", "/usr/bin:/bin");
  ASSERT_TRUE(touch);
  FolderOpener opener(touch);
  // A name a shell would split or expand arrives whole.
  const auto target = dir.path() / "a folder; $(echo x) *";
  opener.open(target);
  EXPECT_EQ(opener.running(), 1u);

  const auto deadline = std::chrono::steady_clock::now() + 30s;
  while ((opener.running() > 0 || !std::filesystem::exists(target)) &&
         std::chrono::steady_clock::now() < deadline) {
    opener.collect_ended();
    std::this_thread::sleep_for(5ms);
  }
  EXPECT_TRUE(std::filesystem::exists(target));
  EXPECT_EQ(opener.running(), 0u);
}

TEST(FolderOpener, CreatesTheLogsFolderAndIgnoresAMissingOpener) {
  test::TempDir dir;
  FolderOpener without(std::nullopt);
  without.create_and_open(dir.path() / "logs");
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "logs"));
  EXPECT_EQ(without.running(), 0u);

  FolderOpener broken(dir.path() / "no-such-program");
  broken.open(dir.path());
  EXPECT_EQ(broken.running(), 0u);
}

}  // namespace
}  // namespace velka
