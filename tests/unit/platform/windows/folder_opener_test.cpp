#include "app/features/folder_opener.h"

#include <gtest/gtest.h>

#include "harness/temp_dir.h"
#include "unit/platform/windows/probe_child.h"

namespace velka {
namespace {

namespace fs = std::filesystem;

// explorer.exe is started and let go: no handle to it is kept, so there is nothing to
// collect. The probe stands in for explorer.exe and marks the folder it was given.
TEST(WindowsFolderOpener, KeepsNoHandleToTheOpener) {
  test::TempDir dir;
  const fs::path folder = dir.path() / "a folder; & %PATH%";
  fs::create_directories(folder);
  FolderOpener opener(test::probe_program());
  opener.open(folder);
  EXPECT_EQ(opener.running(), 0u) << "a handle to the opener was kept";
  EXPECT_TRUE(test::eventually([&folder] { return fs::exists(folder / "shown"); }))
      << "the folder did not arrive as the opener's only argument";
}

}  // namespace
}  // namespace velka
