/*
 * Tests replace_file_contents on Windows. It checks that a save replaces the whole file, and that
 * a refused save leaves the old text and no temporary file. It also checks that abandoned
 * temporaries are swept while one held open stays, and that the owner_only access option keeps a
 * file to its owner. Every case works in its own TempDir, and each result is checked by reading
 * the file's bytes back or by counting the folder's entries.
 */
#include "platform/file_replace.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <string>

#include "harness/file_facts.h"
#include "harness/temp_dir.h"
#include "platform/owned_handle.h"
#include "platform/windows/wide_text.h"
#include "unit/platform/windows/probe_child.h"

namespace velka::platform {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes as given. The unnamed stream flushes and closes at the end of the
// statement.
void write_text(const fs::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary) << text;
}

// Counts every entry, temporaries included, so a count of 1 means only the target file is left.
std::size_t entries_in(const fs::path& folder) {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) ++count;
  return count;
}

TEST(WindowsFileReplace, ReplacesWholeAndLeavesNoTemporaryFile) {
  test::TempDir dir;
  const fs::path file = dir.path() / "vkclient.json";
  ASSERT_TRUE(replace_file_contents(file, "first"));
  EXPECT_EQ(test::read_bytes(file), "first");
  ASSERT_TRUE(replace_file_contents(file, "a longer second text\r\n"));
  EXPECT_EQ(test::read_bytes(file), "a longer second text\r\n");
  // Empty text must still leave an existing, empty file rather than removing it.
  ASSERT_TRUE(replace_file_contents(file, ""));
  EXPECT_EQ(test::read_bytes(file), "");
  EXPECT_EQ(entries_in(dir.path()), 1u);
}

// A file that another program holds open without letting it be replaced cannot take the new
// text: the save fails and the old text stays whole, with no temporary file left behind.
TEST(WindowsFileReplace, AFailedReplaceKeepsTheOldFile) {
  test::TempDir dir;
  const fs::path file = dir.path() / "account.json";
  write_text(file, "old text");
  {
    // Only FILE_SHARE_READ is granted, so any other open for writing or deleting fails while this
    // handle lives. The handle closes at the end of the block.
    const OwnedHandle holder(native_of(::CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ,
                                                     nullptr, OPEN_EXISTING, 0, nullptr)));
    ASSERT_TRUE(holder);
    const Status saved = replace_file_contents(file, "new text", FileAccess::owner_only);
    ASSERT_FALSE(saved);
    // The error text must name the file that could not be saved.
    EXPECT_NE(saved.error().find("account.json"), std::string::npos) << saved.error();
    EXPECT_EQ(test::read_bytes(file), "old text");
  }
  EXPECT_EQ(entries_in(dir.path()), 1u);
  // The same save succeeds once the holder is closed, so the earlier failure came only from the
  // held handle.
  ASSERT_TRUE(replace_file_contents(file, "new text", FileAccess::owner_only));
  EXPECT_EQ(test::read_bytes(file), "new text");
}

TEST(WindowsFileReplace, AbandonedTemporariesGoButOneInUseStays) {
  test::TempDir dir;
  const fs::path file = dir.path() / "vkclient.json";
  // The two temporaries end ".tmp" plus digits. The ".tmpx" name has a letter there and is
  // expected to survive the sweep.
  const fs::path abandoned = dir.path() / ".vkclient.json.tmp123";
  const fs::path in_use = dir.path() / ".vkclient.json.tmp456";
  const fs::path unrelated = dir.path() / ".vkclient.json.tmpx";
  write_text(abandoned, "x");
  write_text(in_use, "y");
  write_text(unrelated, "z");
  // Share mode 0 keeps this file from being opened or deleted by anyone else, so the sweep must
  // leave it.
  const OwnedHandle saving(native_of(
      ::CreateFileW(in_use.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr)));
  ASSERT_TRUE(saving);
  ASSERT_TRUE(replace_file_contents(file, "text"));
  EXPECT_FALSE(fs::exists(abandoned));
  EXPECT_TRUE(fs::exists(in_use)) << "another save still writes it";
  EXPECT_TRUE(fs::exists(unrelated));
}

TEST(WindowsFileReplace, SecretsAreTheOwnersAlone) {
  test::TempDir dir;
  const fs::path file = dir.path() / "account.json";
  ASSERT_TRUE(replace_file_contents(file, "secret", FileAccess::owner_only));
  EXPECT_EQ(test::who_may_open(file), test::owner_alone);
  EXPECT_EQ(test::read_bytes(file), "secret");
  const fs::path settings = dir.path() / "vkclient.json";
  ASSERT_TRUE(replace_file_contents(settings, "{}"));
  // Without FileAccess::owner_only, the file gets the default access, which others may also open.
  EXPECT_NE(test::who_may_open(settings), test::owner_alone)
      << "a normal file is readable by others";
}

}  // namespace
}  // namespace velka::platform
