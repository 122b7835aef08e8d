/*
 * Tests seal_for_user and unseal_for_user, which encrypt bytes under a per-user key kept as
 * seal.key in a given folder. It also tests user_seal_key_folder, which picks that folder from the
 * environment. A blob is a version byte, a 12-byte nonce, ciphertext as long as the input and a
 * 16-byte tag, and any change to it must fail to open. Sealing creates a missing folder and key
 * and tightens their modes. It refuses keys that are links, damaged or owned by another user, and
 * never replaces one; unsealing never creates a key. NoUmask and ScopedVariable change
 * process-wide state and undo it when they go out of scope.
 */
#include "platform/user_seal.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "harness/temp_dir.h"
#include "unit/platform/file_checks.h"

namespace velka::platform {
namespace {

namespace fs = std::filesystem;

// Together with kTag, a blob is 29 bytes longer than its input.
constexpr std::size_t kHeader = 1 + 12;  // version byte and nonce
constexpr std::size_t kTag = 16;

using test::mode_of;
using test::names_in;
using test::read_file;

// Lets a test create files as if no umask protected them, so the modes it sees are the
// ones the code asked for.
class NoUmask {
 public:
  // umask returns the mask it replaces, which the destructor puts back.
  NoUmask() : previous_(::umask(0)) {}
  ~NoUmask() { ::umask(previous_); }
  NoUmask(const NoUmask&) = delete;
  NoUmask& operator=(const NoUmask&) = delete;

 private:
  mode_t previous_;
};

// Sets or unsets an environment variable for the object's lifetime, then restores the earlier
// value or its absence.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const std::optional<std::string>& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      ::setenv(name, value->c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedVariable() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  // Kept as a pointer, so the name must outlive the object; the tests pass literals.
  const char* name_;
  std::optional<std::string> old_;
};

TEST(UserSeal, RoundTripsAnyBytesInAVersionedBlob) {
  test::TempDir dir;
  const fs::path keys = dir.path() / "velka-client";
  // Covers the empty input, a NUL and high bytes, and a long input.
  for (const std::string& plain : {std::string(), std::string("M.C507_BAY.0.U.-refresh*token!"),
                                   std::string("\0\xff\x80", 3), std::string(5000, 'r')}) {
    const auto sealed = seal_for_user(plain, keys);
    ASSERT_TRUE(sealed) << sealed.error();
    // For example, the empty input seals to 29 bytes and the 5000-byte one to 5029.
    EXPECT_EQ(sealed->size(), kHeader + plain.size() + kTag);
    EXPECT_EQ(static_cast<unsigned char>((*sealed)[0]), 1);
    if (plain.size() >= 8) {
      // The first 8 bytes of the input must not appear in the blob as they are.
      EXPECT_EQ(sealed->find(plain.substr(0, 8)), std::string::npos) << "plain text visible";
    }
    const auto opened = unseal_for_user(*sealed, keys);
    ASSERT_TRUE(opened) << opened.error();
    EXPECT_EQ(*opened, plain);
  }
}

TEST(UserSeal, SealingTheSameTextTwiceGivesDifferentBlobs) {
  test::TempDir dir;
  const auto first = seal_for_user("same", dir.path());
  const auto second = seal_for_user("same", dir.path());
  ASSERT_TRUE(first && second);
  // A fresh nonce for each seal makes equal inputs give different blobs.
  EXPECT_NE(*first, *second);
}

TEST(UserSeal, AnyChangedByteOrLengthIsRejected) {
  test::TempDir dir;
  const auto sealed = seal_for_user("refresh token", dir.path());
  ASSERT_TRUE(sealed) << sealed.error();

  std::vector<std::pair<std::string, std::string>> changed;
  for (std::size_t i = 0; i < sealed->size(); ++i) {
    std::string blob = *sealed;
    // Flips the low bit of each byte in turn, header and tag included.
    blob[i] = static_cast<char>(blob[i] ^ 0x01);
    changed.emplace_back("byte " + std::to_string(i) + " flipped", blob);
  }
  changed.emplace_back("last byte cut", sealed->substr(0, sealed->size() - 1));
  changed.emplace_back("byte appended", *sealed + "x");
  // 28 bytes, one short of the smallest valid blob.
  changed.emplace_back("shorter than a header and tag", sealed->substr(0, kHeader + kTag - 1));
  changed.emplace_back("empty", "");
  for (const auto& [what, blob] : changed) {
    EXPECT_FALSE(unseal_for_user(blob, dir.path())) << what;
  }
}

TEST(UserSeal, ABlobSealedUnderAnotherKeyIsRejected) {
  test::TempDir mine;
  test::TempDir theirs;
  const auto their_blob = seal_for_user("their refresh token", theirs.path());
  ASSERT_TRUE(their_blob);
  ASSERT_TRUE(seal_for_user("gives me a key of my own", mine.path()));
  // Each folder got a key of its own.
  EXPECT_NE(read_file(mine.path() / "seal.key"), read_file(theirs.path() / "seal.key"));

  const auto opened = unseal_for_user(*their_blob, mine.path());
  ASSERT_FALSE(opened);
  EXPECT_FALSE(opened.error().empty());
}

TEST(UserSeal, UnsealingWithoutAKeyFailsAndCreatesNone) {
  test::TempDir dir;
  const auto sealed = seal_for_user("token", dir.path() / "elsewhere");
  ASSERT_TRUE(sealed);
  const fs::path keys = dir.path() / "fresh";
  EXPECT_FALSE(unseal_for_user(*sealed, keys));
  // Unsealing looks for a key but creates neither the key nor its folder.
  EXPECT_FALSE(fs::exists(keys));
}

TEST(UserSeal, KeyIsThirtyTwoBytesReadableByTheOwnerAloneInAPrivateFolder) {
  NoUmask no_umask;
  test::TempDir dir;
  const fs::path keys = dir.path() / "share" / "velka-client";
  // The missing "share" parent is created as well.
  ASSERT_TRUE(seal_for_user("token", keys));
  EXPECT_EQ(mode_of(keys), 0700u);
  EXPECT_EQ(mode_of(keys / "seal.key"), 0600u);
  EXPECT_EQ(fs::file_size(keys / "seal.key"), 32u);
  // Making the key leaves no other file in the folder.
  EXPECT_EQ(names_in(keys), std::vector<std::string>{"seal.key"}) << "no temporary file left";
}

TEST(UserSeal, AnExistingOpenFolderIsClosedToOthersWhenTheKeyIsMade) {
  NoUmask no_umask;
  test::TempDir dir;
  const fs::path keys = dir.path() / "velka-client";
  fs::create_directory(keys);
  // Opens the folder to everyone before the key is made in it.
  fs::permissions(keys, fs::perms::all);
  ASSERT_TRUE(seal_for_user("token", keys));
  EXPECT_EQ(mode_of(keys), 0700u);
}

TEST(UserSeal, AnExistingKeyOpenToOthersIsClosedBeforeUse) {
  NoUmask no_umask;
  test::TempDir dir;
  const fs::path keys = dir.path() / "velka-client";
  const auto sealed = seal_for_user("token", keys);
  ASSERT_TRUE(sealed);
  // Sealing and unsealing must each close an existing folder and key opened to others, so each
  // runs once after the modes are loosened again.
  for (const bool sealing : {true, false}) {
    fs::permissions(keys, fs::perms::all);
    fs::permissions(keys / "seal.key", fs::perms::owner_read | fs::perms::owner_write |
                                           fs::perms::group_read | fs::perms::others_read);
    if (sealing) {
      ASSERT_TRUE(seal_for_user("token", keys));
    } else {
      ASSERT_TRUE(unseal_for_user(*sealed, keys));
    }
    EXPECT_EQ(mode_of(keys), 0700u) << (sealing ? "sealing" : "unsealing");
    EXPECT_EQ(mode_of(keys / "seal.key"), 0600u) << (sealing ? "sealing" : "unsealing");
  }
}

TEST(UserSeal, AKeyOrKeyFolderOfAnotherUserIsRefused) {
  // Handing files to another user needs root, so the test is skipped otherwise.
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to hand files to another user";
  // A user id other than root's.
  constexpr uid_t other_user = 65534;
  test::TempDir dir;
  const fs::path keys = dir.path() / "velka-client";
  const auto sealed = seal_for_user("token", keys);
  ASSERT_TRUE(sealed);
  const std::string key = read_file(keys / "seal.key");
  // Hands first the key, then the folder, to the other user; ownership is given back after each
  // pass so the next one starts clean.
  for (const fs::path& planted : {keys / "seal.key", keys}) {
    ASSERT_EQ(::chown(planted.c_str(), other_user, other_user), 0);
    const auto resealed = seal_for_user("token", keys);
    ASSERT_FALSE(resealed) << planted;
    EXPECT_NE(resealed.error().find("belongs to another user"), std::string::npos)
        << resealed.error();
    // Unsealing is refused too.
    EXPECT_FALSE(unseal_for_user(*sealed, keys)) << planted;
    ASSERT_EQ(::chown(planted.c_str(), 0, 0), 0);
  }
  EXPECT_EQ(read_file(keys / "seal.key"), key) << "the key is never replaced";
}

TEST(UserSeal, TheKeyIsKeptAcrossCalls) {
  test::TempDir dir;
  const auto sealed = seal_for_user("token", dir.path());
  ASSERT_TRUE(sealed);
  const std::string key = read_file(dir.path() / "seal.key");
  ASSERT_TRUE(seal_for_user("another", dir.path()));
  EXPECT_EQ(read_file(dir.path() / "seal.key"), key);
  EXPECT_TRUE(unseal_for_user(*sealed, dir.path()));
}

TEST(UserSeal, ADamagedKeyFailsBothWaysAndIsNotReplaced) {
  test::TempDir dir;
  const auto sealed = seal_for_user("token", dir.path());
  ASSERT_TRUE(sealed);
  // Overwrites the key with 5 bytes instead of the 32 a key has.
  std::ofstream(dir.path() / "seal.key", std::ios::binary | std::ios::trunc) << "short";
  EXPECT_FALSE(seal_for_user("token", dir.path()));
  EXPECT_FALSE(unseal_for_user(*sealed, dir.path()));
  // The damaged key is left as it was, not replaced.
  EXPECT_EQ(read_file(dir.path() / "seal.key"), "short");
}

TEST(UserSeal, ASymbolicLinkInPlaceOfTheKeyIsNotFollowed) {
  test::TempDir dir;
  const fs::path keys = dir.path() / "keys";
  fs::create_directory(keys);
  std::ofstream(dir.path() / "elsewhere", std::ios::binary) << std::string(32, 'k');
  fs::create_symlink(dir.path() / "elsewhere", keys / "seal.key");
  // The link leads to a 32-byte file, which would pass as a key if it were followed.
  EXPECT_FALSE(seal_for_user("token", keys));
}

// Processes racing to make the key all end up with the same one: every blob any of them
// sealed opens with the key left in place.
TEST(UserSeal, ProcessesRacingToCreateTheKeyShareOne) {
  test::TempDir dir;
  const fs::path keys = dir.path() / "velka-client";
  constexpr int kProcesses = 8;
  int start_pipe[2];
  ASSERT_EQ(::pipe(start_pipe), 0);

  std::vector<pid_t> children;
  for (int i = 0; i < kProcesses; ++i) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // The child first closes its copy of the write end; otherwise that copy would keep the pipe
    // open and the read would never see the end.
    if (pid == 0) {
      ::close(start_pipe[1]);
      char ignored;
      // Every child starts once the parent closes its end.
      while (::read(start_pipe[0], &ignored, 1) > 0) {
      }
      const auto sealed = seal_for_user("token " + std::to_string(i), keys);
      // _exit leaves the forked copy without running the test framework's exit work; code 2 marks
      // a failed seal.
      if (!sealed) ::_exit(2);
      // Each child leaves its blob in a file so the parent can open it after all have exited.
      std::ofstream(dir.path() / ("blob" + std::to_string(i)), std::ios::binary) << *sealed;
      ::_exit(0);
    }
    children.push_back(pid);
  }
  ::close(start_pipe[0]);
  ::close(start_pipe[1]);
  // The parent closed both ends only after every fork, so all children were waiting and were
  // released together.
  for (const pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }

  for (int i = 0; i < kProcesses; ++i) {
    // Every blob must open with the one key that remained.
    const auto opened = unseal_for_user(read_file(dir.path() / ("blob" + std::to_string(i))), keys);
    ASSERT_TRUE(opened) << "process " << i << ": " << opened.error();
    EXPECT_EQ(*opened, "token " + std::to_string(i));
  }
  EXPECT_EQ(names_in(keys), std::vector<std::string>{"seal.key"});
}

TEST(UserSealKeyFolder, FollowsTheDataHomeOfTheUser) {
  struct Case {
    std::optional<std::string> xdg_data_home;
    std::string expected;
  };
  const Case cases[] = {
      {"/data/share", "/data/share/velka-client"},
      {std::nullopt, "/home/player/.local/share/velka-client"},
      {"", "/home/player/.local/share/velka-client"},
      {"relative/share", "/home/player/.local/share/velka-client"},
  };
  // HOME is fixed so the fallback folder is predictable.
  ScopedVariable home("HOME", "/home/player");
  for (const Case& c : cases) {
    ScopedVariable data("XDG_DATA_HOME", c.xdg_data_home);
    // An absolute XDG_DATA_HOME is used as it is. Unset, empty or relative falls back to
    // HOME/.local/share, and velka-client is appended either way.
    EXPECT_EQ(user_seal_key_folder(), fs::path(c.expected)) << c.xdg_data_home.value_or("unset");
  }
}

}  // namespace
}  // namespace velka::platform
