#include "app/features/folder_opener.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "harness/system_values.h"
#include "harness/temp_dir.h"

namespace velka {
namespace {

using namespace std::chrono_literals;

TEST(FolderOpener, PassesTheFolderAsTheOnlyArgumentAndCollectsTheChild) {
  test::TempDir dir;
  // The stand-in creates its one argument, as `touch` would.
  FolderOpener opener(std::filesystem::path(VELKA_CHILD_STAND_IN));
  // A name a shell would split or expand arrives whole.
  const auto target = dir.path() / "a folder; $(echo x) & %PATH%";
  opener.open(target);
  EXPECT_EQ(opener.running(), test::system_values().folder_opener_kept ? 1u : 0u);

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
