/*
 * Tests replace_file_contents, which saves text through a temporary file beside the target so that
 * the target is never left half-written. When the folder refuses new files, it rewrites the target
 * in place instead. A full disk is simulated by capping file size in a forked child. The in-place
 * cases run the child as another user, so permission checks apply even when the tests run as root.
 * Across all cases a failed save must report an error and leave the old file, and the folder's
 * other names, as they were.
 */
#include "platform/file_replace.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "harness/linux/forked_child.h"
#include "harness/temp_dir.h"
#include "harness/unique_fd.h"
#include "unit/platform/file_checks.h"

namespace velka::platform {
namespace {

namespace fs = std::filesystem;

using test::mode_of;
using test::names_in;
using test::read_file;
using test::write_file;

// 0 when the save succeeded, 1 when it reported an error.
int save_status(const fs::path& file, const std::string& text, FileAccess access) {
  // Turns the Status into a number because run_in_child hands back the child's result as an int.
  return replace_file_contents(file, text, access) ? 0 : 1;
}

// Both texts are longer than the 100-byte cap used below, so writing either one whole must fail
// under that cap.
const std::string old_text = std::string(540, 'o') + "\n";
const std::string new_text = std::string(600, 'n') + "\n";

TEST(ReplaceFile, WritesTheWholeTextWithTheModeAskedForAndNoTemporaryLeft) {
  // A known umask fixes the modes expected below. It is restored at the end so later tests are
  // unaffected.
  const mode_t previous_umask = ::umask(022);
  test::TempDir dir;
  for (const auto& [access, mode] :
       {std::pair{FileAccess::normal, 0644u}, std::pair{FileAccess::owner_only, 0600u}}) {
    const fs::path file = dir.path() / "file.txt";
    write_file(file, old_text);
    // Giving the old file every permission shows that the new mode comes from the access asked
    // for, not from the old file.
    fs::permissions(file, fs::perms::all);
    ASSERT_TRUE(replace_file_contents(file, new_text, access));
    EXPECT_EQ(read_file(file), new_text);
    EXPECT_EQ(mode_of(file), mode);
    // The target must be the only name left, so no temporary survives a successful save.
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"file.txt"});
  }
  ::umask(previous_umask);
}

// A disk that fills up during the save: the temporary file cannot be written whole, and the
// old file must survive byte for byte.
TEST(ReplaceFile, AFailedWriteLeavesTheOldFileWholeAndIsReported) {
  test::TempDir dir;
  const fs::path file = dir.path() / "vkclient.json";
  write_file(file, old_text);
  for (const FileAccess access : {FileAccess::normal, FileAccess::owner_only}) {
    // The child may write at most 100 bytes to any file, so the 601-byte text cannot reach disk
    // whole.
    const int status = test::run_in_child({.file_size_limit = 100},
                                          [&] { return save_status(file, new_text, access); });
    EXPECT_EQ(status, 1) << "the failure is reported";
    EXPECT_EQ(read_file(file), old_text);
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"vkclient.json"});
  }
}

TEST(ReplaceFile, AbandonedTemporariesAreRemovedAndOnesInUseKept) {
  test::TempDir dir;
  const fs::path file = dir.path() / "account.json";
  // These names have the pattern of a save's temporary for account.json, ".account.json.tmp"
  // followed by digits.
  for (const char* name : {".account.json.tmp12345", ".account.json.tmp7", ".account.json.tmp1"}) {
    write_file(dir.path() / name, "left by a killed save");
  }
  // Names that only look alike belong to others.
  for (const char* name : {".account.json.tmp", ".account.json.tmpx1", ".other.json.tmp1"}) {
    write_file(dir.path() / name, "someone else's");
  }
  // An exclusive flock marks this temporary as held by another save, so it must be kept even
  // though it matches the pattern.
  const test::UniqueFd in_use(::open((dir.path() / ".account.json.tmp1").c_str(), O_RDONLY));
  ASSERT_EQ(::flock(in_use.get(), LOCK_EX), 0);

  ASSERT_TRUE(replace_file_contents(file, "{}"));
  // The locked .tmp1 remains along with the three names outside the pattern, while .tmp12345 and
  // .tmp7 are gone.
  EXPECT_EQ(names_in(dir.path()),
            (std::vector<std::string>{".account.json.tmp", ".account.json.tmp1",
                                      ".account.json.tmpx1", ".other.json.tmp1", "account.json"}));
}

TEST(ReplaceFile, AFolderThatCannotBeReachedIsAnError) {
  test::TempDir dir;
  // A regular file stands where the target's parent folder should be, so the path cannot be
  // reached.
  write_file(dir.path() / "blocker", "a file where a folder should be");
  const Status saved = replace_file_contents(dir.path() / "blocker" / "file.txt", "text");
  ASSERT_FALSE(saved);
  // The error must name the blocking path so the cause can be found.
  EXPECT_NE(saved.error().find("blocker"), std::string::npos) << saved.error();
  EXPECT_EQ(read_file(dir.path() / "blocker"), "a file where a folder should be");
}

// A folder that refuses new files, so a save must write in place. The tests run as root,
// which passes every permission check: the saving child then runs as another user, to whom
// the folder is closed and its files are handed.
class ClosedFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test folder is made readable and searchable by group and others so the child running as
    // another user can reach data inside it.
    fs::permissions(dir_.path(), fs::perms::owner_all | fs::perms::group_read |
                                     fs::perms::group_exec | fs::perms::others_read |
                                     fs::perms::others_exec);
    fs::create_directory(folder_);
  }
  // Owner write is given back so the temporary folder and its contents can be removed afterwards.
  void TearDown() override { fs::permissions(folder_, fs::perms::owner_all); }

  // Closes the folder to new files once the test has laid it out.
  void close_folder() {
    fs::permissions(folder_, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                 fs::perms::group_exec | fs::perms::others_read |
                                 fs::perms::others_exec);
  }

  int save_in_child(const fs::path& file, const std::string& text, FileAccess access,
                    std::optional<rlim_t> file_size_limit = std::nullopt) {
    // as_other_user is what makes the closed folder and the file owners matter, since root passes
    // every check.
    return test::run_in_child({.file_size_limit = file_size_limit, .as_other_user = true},
                              [&] { return save_status(file, text, access); });
  }

  test::TempDir dir_;
  const fs::path folder_ = dir_.path() / "data";
};

TEST_F(ClosedFolder, ALinkPlantedAtTheFileIsNotWrittenThrough) {
  const fs::path elsewhere = dir_.path() / "elsewhere";
  write_file(elsewhere, "untouched");
  fs::permissions(elsewhere, fs::perms::owner_read | fs::perms::owner_write |
                                 fs::perms::group_read | fs::perms::others_read);
  // The target belongs to the child's user, so a save that followed the link could really
  // overwrite it.
  test::give_to_child_user(elsewhere);
  const fs::path file = folder_ / "account.json";
  fs::create_symlink(elsewhere, file);
  close_folder();

  for (const FileAccess access : {FileAccess::owner_only, FileAccess::normal}) {
    // The save must fail for both kinds of access, leave the target's text and 0644 mode
    // untouched, and leave the planted entry still a link.
    EXPECT_EQ(save_in_child(file, R"({"access_token":"secret"})", access), 1);
    EXPECT_EQ(read_file(elsewhere), "untouched");
    EXPECT_EQ(mode_of(elsewhere), 0644u);
    EXPECT_TRUE(fs::is_symlink(file));
  }
}

// Rewritten in place, a secret's file becomes the owner's alone; any other keeps its mode.
TEST_F(ClosedFolder, AFileRewrittenInPlaceHoldsTheNewTextAlone) {
  const struct {
    const char* name;
    FileAccess access;
    mode_t mode;
  } cases[] = {{"account.json", FileAccess::owner_only, 0600},
               {"options.txt", FileAccess::normal, 0644}};
  for (const auto& c : cases) {
    write_file(folder_ / c.name, old_text);
    // Both files start at 0644 and belong to the child's user. Only the owner_only file is
    // expected to end at 0600.
    fs::permissions(folder_ / c.name, fs::perms::owner_read | fs::perms::owner_write |
                                          fs::perms::group_read | fs::perms::others_read);
    test::give_to_child_user(folder_ / c.name);
  }
  close_folder();

  for (const auto& c : cases) {
    EXPECT_EQ(save_in_child(folder_ / c.name, "{}", c.access), 0) << c.name;
    EXPECT_EQ(read_file(folder_ / c.name), "{}") << c.name;
    EXPECT_EQ(mode_of(folder_ / c.name), c.mode) << c.name;
  }
}

TEST_F(ClosedFolder, AFullDiskLeavesTheFileWholeInPlaceToo) {
  const fs::path file = folder_ / "options.txt";
  write_file(file, old_text);
  test::give_to_child_user(file);
  close_folder();

  // The same 100-byte cap applies in place: the 601-byte text fails and the old 541 bytes remain.
  EXPECT_EQ(save_in_child(file, new_text, FileAccess::normal, 100), 1);
  EXPECT_EQ(read_file(file), old_text);
}

TEST_F(ClosedFolder, APipeOrAFolderAtTheFileIsRefusedWithoutWaiting) {
  // Opening a FIFO for writing blocks until a reader appears, so a save that simply opened it
  // would hang. Both the FIFO and the folder must come back as failures.
  ASSERT_EQ(::mkfifo((folder_ / "pipe").c_str(), 0666), 0);
  fs::create_directory(folder_ / "folder");
  close_folder();
  EXPECT_EQ(save_in_child(folder_ / "pipe", "text", FileAccess::normal), 1);
  EXPECT_EQ(save_in_child(folder_ / "folder", "text", FileAccess::normal), 1);
}

TEST_F(ClosedFolder, ASecretIsNotWrittenIntoAnotherUsersFile) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to make a file of another user";
  const fs::path file = folder_ / "account.json";
  write_file(file, "root's");
  // The file stays root's but is writable by anyone, so only ownership keeps an owner_only save
  // from writing into it.
  fs::permissions(file, fs::perms::all);  // writable by the child, but not its own
  close_folder();

  EXPECT_EQ(save_in_child(file, R"({"access_token":"secret"})", FileAccess::owner_only), 1);
  EXPECT_EQ(read_file(file), "root's");
}

}  // namespace
}  // namespace velka::platform
