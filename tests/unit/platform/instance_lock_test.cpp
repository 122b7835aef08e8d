/*
 * Checks that InstanceLock lets only one holder own a lock file at a time. acquire gives an empty
 * optional when it cannot take the lock. try_acquire goes further and tells "held by someone else"
 * (ok, but empty) apart from "path unusable" (an error carrying the system's text). Each test
 * works in a fresh TempDir, and destroying the holder releases the lock. The tests also check that
 * taking the lock never writes to or truncates the named file and creates no other file.
 */
#include "platform/instance_lock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <fstream>

#include "harness/temp_dir.h"

// Declared here because posix_spawnp below passes the process environment on to the child.
extern char** environ;

namespace velka::platform {
namespace {

TEST(InstanceLock, SecondHolderFailsUntilTheFirstLetsGo) {
  test::TempDir dir;
  const auto file = dir.path() / "launcher.lock";
  {
    auto first = InstanceLock::acquire(file);
    ASSERT_TRUE(first.has_value());
    // A second acquire in the same process already fails, so the lock is exclusive per holder, not
    // merely per process.
    EXPECT_FALSE(InstanceLock::acquire(file).has_value());
    // Moving transfers ownership; the emptied original must not release the lock when it is
    // destroyed.
    InstanceLock moved = std::move(*first);
    EXPECT_FALSE(InstanceLock::acquire(file).has_value()) << "a moved lock is still held";
  }
  // The moved-to lock and the emptied original are both destroyed at the closing brace, which
  // frees the file.
  EXPECT_TRUE(InstanceLock::acquire(file).has_value());
  // Holding the lock leaves the file empty: nothing is written into it.
  EXPECT_EQ(std::filesystem::file_size(file), 0u);
}

TEST(InstanceLock, LeftoverFileDoesNotBlockAndIsNotTruncated) {
  test::TempDir dir;
  const auto file = dir.path() / "launcher.lock";
  std::ofstream(file) << "left behind";
  EXPECT_TRUE(InstanceLock::acquire(file).has_value());
  // 11 is the length of "left behind", so acquiring opened the existing file without truncating
  // it.
  EXPECT_EQ(std::filesystem::file_size(file), 11u);
}

TEST(InstanceLock, UnusablePathFails) {
  test::TempDir dir;
  // A parent folder that does not exist is not created.
  EXPECT_FALSE(InstanceLock::acquire(dir.path() / "missing" / "launcher.lock").has_value());
  EXPECT_FALSE(InstanceLock::acquire(dir.path()).has_value()) << "a folder cannot be the lock";
}

TEST(InstanceLock, TryingTellsAnotherHolderFromAnUnusablePath) {
  test::TempDir dir;
  const auto file = dir.path() / "owner.lock";
  Result<std::optional<InstanceLock>> first = InstanceLock::try_acquire(file);
  ASSERT_TRUE(first.ok()) << first.error();
  ASSERT_TRUE(first->has_value());
  Result<std::optional<InstanceLock>> second = InstanceLock::try_acquire(file);
  ASSERT_TRUE(second.ok()) << second.error();
  EXPECT_FALSE(second->has_value()) << "held by the first";
  // Resetting the optional destroys the first lock, so the third attempt can take the file.
  first->reset();
  Result<std::optional<InstanceLock>> third = InstanceLock::try_acquire(file);
  ASSERT_TRUE(third.ok()) << third.error();
  EXPECT_TRUE(third->has_value());

  const Result<std::optional<InstanceLock>> missing =
      InstanceLock::try_acquire(dir.path() / "missing" / "owner.lock");
  ASSERT_FALSE(missing.ok());
  // The error text is the system's description of the failed open.
  EXPECT_EQ(missing.error(), "No such file or directory");
  const Result<std::optional<InstanceLock>> folder = InstanceLock::try_acquire(dir.path());
  ASSERT_FALSE(folder.ok());
  EXPECT_EQ(folder.error(), "Is a directory");
}

// Only a regular file is locked, and never through a link: a link would make the lock file
// wherever it leads. A FIFO that someone reads from opens at once, and is refused too.
TEST(InstanceLock, OnlyARegularFileIsLockedAndNeverThroughALink) {
  test::TempDir dir;
  const auto elsewhere = dir.path() / "elsewhere";
  std::ofstream(elsewhere) << "kept";
  const auto fifo = dir.path() / "read.fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Opened non-blocking so this call does not wait for a writer; with a reader present, a
  // write-side open of the FIFO succeeds at once.
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  std::filesystem::create_symlink(elsewhere, dir.path() / "to-a-file.lock");
  std::filesystem::create_symlink(dir.path() / "nowhere", dir.path() / "dangling.lock");
  struct Case {
    std::filesystem::path file;
    std::string error;
  };
  for (const Case& c :
       {Case{fifo, "not a regular file"},
        Case{dir.path() / "to-a-file.lock", "a symbolic link, which is not followed"},
        Case{dir.path() / "dangling.lock", "a symbolic link, which is not followed"}}) {
    SCOPED_TRACE(c.file.filename().string());
    const Result<std::optional<InstanceLock>> lock = InstanceLock::try_acquire(c.file);
    ASSERT_FALSE(lock.ok());
    EXPECT_EQ(lock.error(), c.error);
  }
  ::close(reader);
  // The dangling link's target was not created by the attempt.
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "nowhere"));
  // 4 bytes is "kept": the file the other link leads to was neither truncated nor written.
  EXPECT_EQ(std::filesystem::file_size(elsewhere), 4u);
}

TEST(InstanceLock, ChildProcessDoesNotInheritIt) {
  test::TempDir dir;
  const auto file = dir.path() / "launcher.lock";
  auto lock = InstanceLock::acquire(file);
  ASSERT_TRUE(lock.has_value());

  pid_t child = 0;
  char* argv[] = {const_cast<char*>("sleep"), const_cast<char*>("30"), nullptr};
  // The child starts while the lock is held, so any lock descriptor left inheritable would be open
  // in it.
  ASSERT_EQ(posix_spawnp(&child, "sleep", nullptr, nullptr, argv, environ), 0);
  lock.reset();
  EXPECT_TRUE(InstanceLock::acquire(file).has_value())
      << "the lock must end with its holder even while a child runs";
  // The sleep is killed and reaped so no child outlives the test.
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
}

}  // namespace
}  // namespace velka::platform
