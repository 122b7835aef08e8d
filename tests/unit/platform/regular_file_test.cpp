/*
 * Tests read_bounded_file, reading_refusal, check_rewritable and unread_file_error against one
 * table of path kinds, with an 8-byte limit. Each case is made in a fresh folder, and all three
 * checks must agree on which paths are refused. A refusal from check_rewritable puts the path
 * first.
 */
#include "platform/regular_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "harness/temp_dir.h"
#include "util/path_text.h"

namespace velka::platform {
namespace {

namespace fs = std::filesystem;

// A file of exactly this many bytes is read; one byte more is too large.
constexpr std::uint64_t limit = 8;

// Only what is missing may be taken for an empty file; whatever is there but was not read
// (a folder included) no writer replaces.
TEST(BoundedFileRead, SaysWhyAFileWasNotReadAndWhichFilesNoWriterMayReplace) {
  struct Case {
    std::string name;
    std::function<void(const fs::path& path)> make;
    std::optional<std::string> bytes;
    UnreadFile unread;
    bool refused;
  };
  const auto write = [](std::string text) {
    return [text](const fs::path& path) { std::ofstream(path, std::ios::binary) << text; };
  };
  const std::vector<Case> cases = {
      {"a file at the limit", write("12345678"), "12345678", UnreadFile::failed, false},
      {"an empty file", write(""), "", UnreadFile::failed, false},
      {"a file one byte over", write("123456789"), std::nullopt, UnreadFile::too_large, true},
      {"nothing", [](const fs::path&) {}, std::nullopt, UnreadFile::missing, false},
      {"a link to nothing", [](const fs::path& path) { fs::create_symlink("nowhere", path); },
       std::nullopt, UnreadFile::missing, false},
      {"a folder", [](const fs::path& path) { fs::create_directory(path); }, std::nullopt,
       UnreadFile::folder, true},
      {"a FIFO without a writer",
       [](const fs::path& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }, std::nullopt,
       UnreadFile::not_regular, true},
      {"a link to /dev/zero", [](const fs::path& path) { fs::create_symlink("/dev/zero", path); },
       std::nullopt, UnreadFile::not_regular, true},
      {"a link to a file over the limit",
       [&](const fs::path& path) {
         // The oversized target sits beside the link, which names it by a relative path.
         write("123456789")(path.parent_path() / "big");
         fs::create_symlink("big", path);
       },
       std::nullopt, UnreadFile::too_large, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    const fs::path path = dir.path() / "file";
    c.make(path);
    // Links are followed here: a link to nothing counts as missing, and a link is judged by the
    // kind and size of its target.
    const FileRead read = read_bounded_file(path, limit);
    EXPECT_EQ(read.bytes, c.bytes);
    // unread is compared only when nothing was read; the table's value for read files is not
    // checked.
    if (!c.bytes) {
      EXPECT_EQ(read.unread, c.unread);
    }
    EXPECT_EQ(read.refused(), c.refused);
    // reading_refusal must refuse exactly the paths that read_bounded_file refused.
    EXPECT_EQ(reading_refusal(path, limit).has_value(), c.refused);
    const Status rewritable = check_rewritable(path, limit);
    EXPECT_EQ(rewritable.ok(), !c.refused);
    if (!rewritable) {
      EXPECT_TRUE(rewritable.error().starts_with(path_text(path) + ": ")) << rewritable.error();
    }
  }
}

TEST(BoundedFileRead, ARefusalSaysWhy) {
  EXPECT_EQ(unread_file_error("dir/file", UnreadFile::not_regular, limit).message,
            "dir/file: not a regular file");
  EXPECT_EQ(unread_file_error("dir/file", UnreadFile::too_large, limit).message,
            "dir/file: larger than 8 bytes");
}

}  // namespace
}  // namespace velka::platform
