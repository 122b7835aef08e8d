// The stored sign-in's save in a folder whose POSIX modes refuse new files, run as another
// user: a Linux facility, apart from the rest of the stored sign-in's tests.

#include <gtest/gtest.h>

#include "accounts/stored_sign_in.h"
#include "harness/linux/forked_child.h"
#include "harness/temp_dir.h"
#include "unit/install/options_test_files.h"

namespace velka {
namespace {

namespace fs = std::filesystem;
using test::read_file;
using test::write_file;

const MsAccount kSteve{"Steve", "0123456789abcdef0123456789abcdef", "game.token", 1700000000,
                       "c2VhbGVk"};

// In a folder closed to new files the save writes in place; a link planted there must not
// carry the token to where it points. The tests run as root, who passes every permission
// check, so the save runs in a child as another user.
TEST(AccountFile, SaveNeverWritesThroughALinkInAClosedFolder) {
  test::TempDir dir;
  fs::permissions(dir.path(), fs::perms::all & ~(fs::perms::group_write | fs::perms::others_write));
  const fs::path folder = dir.path() / "data";
  fs::create_directory(folder);
  const fs::path elsewhere = dir.path() / "elsewhere.txt";
  write_file(elsewhere, "untouched");
  test::give_to_child_user(elsewhere);
  fs::create_symlink(elsewhere, folder / "account.json");
  fs::permissions(folder, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);

  const int child =
      test::run_in_child({.file_size_limit = std::nullopt, .as_other_user = true},
                         [&] { return save_account(kSteve, folder / "account.json") ? 0 : 1; });
  fs::permissions(folder, fs::perms::owner_write, fs::perm_options::add);
  EXPECT_EQ(child, 1);
  EXPECT_EQ(read_file(elsewhere), "untouched");
  EXPECT_TRUE(fs::is_symlink(folder / "account.json"));
}

}  // namespace
}  // namespace velka
