// The smaller Windows services, each against the real system (wine in CI, so no real
// graphics adapter and no sound are expected).

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cwctype>
#include <string>

#include "harness/temp_dir.h"
#include "perf/perf_score.h"
#include "platform/environment.h"
#include "platform/file_cache.h"
#include "platform/file_status.h"
#include "platform/file_tree.h"
#include "platform/folder_opener.h"
#include "platform/instance_lock.h"
#include "platform/loadable_module.h"
#include "platform/local_time.h"
#include "platform/own_executable.h"
#include "platform/owned_handle.h"
#include "platform/process.h"
#include "platform/regular_file.h"
#include "platform/sign_in_web_view.h"
#include "platform/system_facts.h"
#include "platform/volumes.h"
#include "platform/windows/wide_text.h"
#include "unit/platform/windows/probe_child.h"
#include "util/path_text.h"

namespace velka::platform {
namespace {

namespace fs = std::filesystem;

// Sets a variable for one test and removes it afterwards.
class ScopedVariable {
 public:
  // Sets the value process-wide at once. Only the name's pointer is kept, so the name must outlive
  // the object; the string literals used here do.
  ScopedVariable(const wchar_t* name, const wchar_t* value) : name_(name) {
    ::SetEnvironmentVariableW(name, value);
  }
  // A null value makes SetEnvironmentVariableW delete the variable, so reads after the scope see
  // it unset.
  ~ScopedVariable() { ::SetEnvironmentVariableW(name_, nullptr); }
  // A copy would delete the variable when it is destroyed, while the other object still expects it
  // to be set.
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  const wchar_t* name_;
};

// Adds the process id to the name so that concurrent test runs do not share a pipe. For example,
// "velka-lock-test-" in process 1234 becomes \\.\pipe\velka-lock-test-1234.
fs::path pipe_path(const wchar_t* name) {
  return L"\\\\.\\pipe\\" + std::wstring(name) + std::to_wstring(::GetCurrentProcessId());
}

// A pipe whose name can be opened but into which nothing is ever written.
OwnedHandle pipe_no_one_writes(const fs::path& name) {
  // One outbound byte-mode instance with 4096-byte buffers. The server end is held but never
  // connected or written, so a reader of it gets no data.
  return OwnedHandle(native_of(::CreateNamedPipeW(
      name.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096, 4096, 0, nullptr)));
}

TEST(WindowsEnvironment, ValuesAreUtf8AndALoneSurrogateCountsAsUnset) {
  {
    // A value with non-ASCII letters must come back from the UTF-16 environment as the same UTF-8
    // text.
    const ScopedVariable set(L"VELKA_TEST_VALUE", L"C:\\Users\\J\u00f6rg \u65e5\u672c");
    EXPECT_EQ(env_text("VELKA_TEST_VALUE"), "C:\\Users\\J\u00f6rg \u65e5\u672c");
    EXPECT_TRUE(env_is_set("VELKA_TEST_VALUE"));
  }
  {
    // 0xD800 is a high surrogate with no low half after it. It has no UTF-8 form, so env_text
    // gives nullopt while env_is_set still sees the variable.
    const wchar_t broken[] = {L'a', static_cast<wchar_t>(0xD800), L'b', L'\0'};
    const ScopedVariable set(L"VELKA_TEST_VALUE", broken);
    EXPECT_EQ(env_text("VELKA_TEST_VALUE"), std::nullopt);
    EXPECT_TRUE(env_is_set("VELKA_TEST_VALUE"));
  }
  {
    // A 5000-character value must come back whole.
    const ScopedVariable set(L"VELKA_TEST_VALUE", std::wstring(5000, L'x').c_str());
    EXPECT_EQ(env_text("VELKA_TEST_VALUE"), std::string(5000, 'x'));
  }
  // Each ScopedVariable has removed the variable by now, so both calls see it unset.
  EXPECT_EQ(env_text("VELKA_TEST_VALUE"), std::nullopt);
  EXPECT_FALSE(env_is_set("VELKA_TEST_VALUE"));
}

// Share mode 0: while the lock is held no other handle to the file can be opened.
TEST(WindowsInstanceLock, ASecondHolderFailsUntilTheFirstLetsGo) {
  test::TempDir dir;
  const fs::path file = dir.path() / "launcher.lock";
  {
    // acquire returns an empty optional whenever the lock cannot be had.
    std::optional<InstanceLock> first = InstanceLock::acquire(file);
    ASSERT_TRUE(first.has_value());
    EXPECT_FALSE(InstanceLock::acquire(file).has_value());
    // Moving the lock keeps the file held, so a second acquire still fails.
    const InstanceLock moved = std::move(*first);
    EXPECT_FALSE(InstanceLock::acquire(file).has_value()) << "a moved lock is still held";
  }
  // Both the moved-from and the moved lock were destroyed at the block's end, which frees the
  // file.
  EXPECT_TRUE(InstanceLock::acquire(file).has_value());
  // Holding the lock writes nothing into the file.
  EXPECT_EQ(fs::file_size(file), 0u);
  // try_acquire tells apart a lock held elsewhere, which is a success with an empty optional, from
  // a file it cannot open at all, which is an error.
  const Result<std::optional<InstanceLock>> held = InstanceLock::try_acquire(file);
  ASSERT_TRUE(held) << held.error();
  ASSERT_TRUE(held->has_value());
  const Result<std::optional<InstanceLock>> second = InstanceLock::try_acquire(file);
  ASSERT_TRUE(second) << "another holder is not an error: " << second.error();
  EXPECT_FALSE(second->has_value());
  const Result<std::optional<InstanceLock>> unusable =
      InstanceLock::try_acquire(dir.path() / "missing" / "launcher.lock");
  ASSERT_FALSE(unusable);
  EXPECT_FALSE(unusable.error().empty());
  EXPECT_FALSE(InstanceLock::acquire(dir.path()).has_value()) << "a folder cannot be the lock";
}

// A pipe's name and a device open at once on Windows: neither is locked nor written as the
// game's output. The pipe takes writes, from which no one reads: an instance for each open.
TEST(WindowsInstanceLock, OnlyAFileOnADiskIsLockedOrWrittenAsOutput) {
  // The pipe allows two instances, one for each open in the loop below.
  const fs::path pipe_name = pipe_path(L"velka-lock-test-");
  const auto pipe_instance = [&] {
    return OwnedHandle(
        native_of(::CreateNamedPipeW(pipe_name.c_str(), PIPE_ACCESS_INBOUND,
                                     PIPE_TYPE_BYTE | PIPE_WAIT, 2, 4096, 4096, 0, nullptr)));
  };
  const OwnedHandle for_the_lock = pipe_instance();
  const OwnedHandle for_the_output = pipe_instance();
  ASSERT_TRUE(for_the_lock && for_the_output);
  // "NUL" is the Windows null device. Both it and the pipe must be refused with the same text by
  // the lock and by OutputFile.
  for (const fs::path& file : {pipe_name, fs::path("NUL")}) {
    SCOPED_TRACE(path_text(file));
    const Result<std::optional<InstanceLock>> lock = InstanceLock::try_acquire(file);
    ASSERT_FALSE(lock.ok());
    EXPECT_EQ(lock.error(), "not a regular file");
    const Result<OutputFile> output = OutputFile::create(file);
    ASSERT_FALSE(output.ok());
    EXPECT_EQ(output.error(), "not a regular file");
  }
}

TEST(WindowsFileStatus, OnlyARegularFileHasALength) {
  test::TempDir dir;
  // The ü makes the name non-ASCII, so wide path handling is exercised.
  const fs::path file = dir.path() / "f\u00fcnf.bin";
  std::ofstream(file, std::ios::binary) << "12345";
  EXPECT_EQ(regular_file_length(file), 5u);
  // The same name passed as UTF-8 bytes in a char string must reach the same 5-byte file.
  EXPECT_EQ(regular_file_length(reinterpret_cast<const char*>(file.u8string().c_str())), 5u);
  // Folders and missing paths have no length and give nullopt.
  EXPECT_EQ(regular_file_length(dir.path()), std::nullopt);
  EXPECT_EQ(regular_file_length(dir.path() / "missing"), std::nullopt);
  EXPECT_FALSE(is_link(file));
  EXPECT_FALSE(is_link(dir.path()));
  EXPECT_FALSE(is_link(dir.path() / "missing"));
  // A symbolic link is a name surrogate: never taken as the file it names. (Wine reports
  // success but makes no link, so there the rest has nothing to look at.)
  const fs::path link = dir.path() / "link.bin";
  if (::CreateSymbolicLinkW(link.c_str(), file.c_str(),
                            SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE) &&
      ::GetFileAttributesW(link.c_str()) != INVALID_FILE_ATTRIBUTES) {
    // A link to the 5-byte file gives nullopt, not 5.
    EXPECT_EQ(regular_file_length(link), std::nullopt);
    EXPECT_TRUE(is_link(link));
  }
}

// A pipe's name is opened but never read: warming the cache must not wait on a writer.
TEST(WindowsFileCache, ReadsFilesAndLeavesPipesAndFoldersAlone) {
  test::TempDir dir;
  const fs::path file = dir.path() / "big.bin";
  std::ofstream(file, std::ios::binary) << std::string(300000, 'x');
  // A scratch buffer for the reads. The calls return nothing, so the test checks only that each
  // one returns.
  char buffer[4096];
  read_into_file_cache(file, buffer);
  // A folder and a missing path must be passed over without fault.
  read_into_file_cache(dir.path(), buffer);
  read_into_file_cache(dir.path() / "missing", buffer);
  const fs::path pipe_name = pipe_path(L"velka-cache-test-");
  const OwnedHandle pipe = pipe_no_one_writes(pipe_name);
  ASSERT_TRUE(pipe);
  read_into_file_cache(pipe_name, buffer);  // returns although no one ever writes
  // Warming the cache must leave the file's size as it was.
  EXPECT_EQ(fs::file_size(file), 300000u);
}

TEST(WindowsFileTree, RemovesAWholeTree) {
  test::TempDir dir;
  const fs::path tree = dir.path() / "tree";
  // The tree is three folders deep, with files at two of the levels.
  fs::create_directories(tree / "a" / "b" / "c");
  std::ofstream(tree / "a" / "one") << "1";
  std::ofstream(tree / "a" / "b" / "two") << "2";
  ASSERT_TRUE(remove_tree(tree));
  EXPECT_FALSE(fs::exists(tree));
  // Only the named tree goes; its parent folder stays.
  EXPECT_TRUE(fs::exists(dir.path()));
  EXPECT_TRUE(remove_tree(tree)) << "a missing tree is no error";
}

TEST(WindowsRegularFile, ReadsOnlyARegularFileWithinTheLimit) {
  test::TempDir dir;
  const fs::path file = dir.path() / "latest.log";
  std::ofstream(file, std::ios::binary) << "line one\r\nline two\n";
  EXPECT_EQ(read_regular_file(file, 100), "line one\r\nline two\n");
  // The text is 19 bytes (8 + 2 + 8 + 1). A limit of 19 reads the whole file, so the limit is
  // inclusive. A limit of 18 gives nullopt rather than a cut text.
  EXPECT_EQ(read_regular_file(file, 19), "line one\r\nline two\n");
  EXPECT_EQ(read_regular_file(file, 18), std::nullopt);
  EXPECT_EQ(read_regular_file(dir.path(), 100), std::nullopt);
  EXPECT_EQ(read_regular_file(dir.path() / "missing", 100), std::nullopt);
  // The pipe has a server end but no data, so reading it as a file would block if it were tried.
  const fs::path pipe_name = pipe_path(L"velka-regular-file-test-");
  const OwnedHandle pipe = pipe_no_one_writes(pipe_name);
  ASSERT_TRUE(pipe);
  EXPECT_EQ(read_regular_file(pipe_name, 100), std::nullopt) << "a pipe is not waited on";
}

TEST(WindowsOwnExecutable, IsThisTestProgram) {
  const Result<fs::path> path = own_executable_path();
  ASSERT_TRUE(path) << path.error();
  EXPECT_TRUE(path->is_absolute());
  EXPECT_TRUE(fs::is_regular_file(*path));
  // The test program itself is the executable, so the path ends in ".exe".
  EXPECT_EQ(path->extension(), ".exe");
}

TEST(WindowsLoadableModule, FindsASystemExportAndNamesAMissingModule) {
  // GetTickCount64 is a kernel32 export, so the lookup must give a non-null address.
  const Result<void*> found = load_module_symbol("kernel32.dll", "GetTickCount64");
  ASSERT_TRUE(found) << found.error();
  EXPECT_NE(*found, nullptr);
  // A missing export in a module that does exist is an error as well.
  EXPECT_FALSE(load_module_symbol("kernel32.dll", "NoSuchExport"));
  test::TempDir dir;
  // The temporary folder is empty, so the module named by web_view_module_file is not there, and
  // the error must say so.
  const Result<void*> missing = load_module_symbol(dir.path() / web_view_module_file(), "entry");
  ASSERT_FALSE(missing);
  EXPECT_NE(missing.error().find("velka_sign_in_webview2.dll is not there"), std::string::npos)
      << missing.error();
}

// What the sign-in window reports on Windows, where no WebView2 host is built: not the path
// of the module it never finds, which would read as a broken install.
TEST(WindowsSignInWebView, SaysPlainlyThatThisBuildCannotSignIn) {
  // The input is the kind of text a failed module load gives. web_view_failure replaces it with a
  // fixed message that names no path.
  EXPECT_EQ(web_view_failure("C:\\Games\\velka_sign_in_webview2.dll is not there"),
            "error this build of the launcher cannot sign in with Microsoft; the official "
            "launcher's session and offline play work");
}

TEST(WindowsLocalTime, DateOfTheUnixEpochNeighbourhood) {
  // 24*365*30 hours is 10950 days after 1970-01-01. Because 1970–1999 hold 7 leap days, 2000-01-01
  // is day 10957, so this instant is 1999-12-25 at noon UTC. No time zone offset moves it out of
  // 1999, and YYYY-MM-DD is 10 characters.
  const auto noon = std::chrono::system_clock::time_point(std::chrono::hours(24 * 365 * 30 + 12));
  const std::optional<std::string> date = local_date_text(noon);
  ASSERT_TRUE(date.has_value());
  EXPECT_EQ(date->size(), 10u);
  EXPECT_EQ(date->substr(0, 5), "1999-");
}

TEST(WindowsSystemFacts, TheMachineDescribesItself) {
  // The memory figures are only checked for sanity: a total above 0 and available memory no larger
  // than the total.
  const std::optional<MemoryStatus> memory = read_memory_status();
  ASSERT_TRUE(memory.has_value());
  EXPECT_GT(memory->total, 0u);
  EXPECT_LE(memory->available, memory->total);
  EXPECT_GT(logical_processor_count(), 0u);
  EXPECT_GT(read_core_count(), 0u);
  // Physical cores can never outnumber logical processors.
  EXPECT_LE(read_core_count(), logical_processor_count());
  EXPECT_FALSE(read_processor_brand().empty());
  EXPECT_NE(read_system_name().find("Windows"), std::string::npos) << read_system_name();
  const std::optional<ProcessorTimes> before = read_processor_times();
  ASSERT_TRUE(before.has_value());
  // Idle time is part of the total processor time, so the total is at least the idle time.
  EXPECT_GE(before->total, before->idle);
}

TEST(WindowsVolumes, OnlyVolumesThatMayHoldTheFolderAreListed) {
  test::TempDir dir;
  const std::vector<Volume> volumes = read_volumes(dir.path());
  ASSERT_FALSE(volumes.empty()) << "no volume holds " << dir.path().string();
  for (const Volume& volume : volumes) {
    // Every listed mount path must be one that the temporary folder lies on, and that volume must
    // report free space.
    EXPECT_TRUE(lies_on_mount_path(dir.path(), volume.mount_path)) << volume.mount_path.string();
    EXPECT_GT(volume.free_bytes, 0u);
  }
  // A drive letter with no drive behind it gives an empty list, not an error.
  EXPECT_TRUE(read_volumes(fs::path(L"Q:\\no\\such\\drive")).empty());
}

// A data folder typed in other letter cases than the volume's mount path still lies on it,
// so its free space is found.
TEST(WindowsVolumes, NamesMatchInAnyCase) {
  struct Case {
    const wchar_t* folder;
    const wchar_t* mount_path;
    bool lies_on_it;
  };
  // The cases cover a different letter case, forward slashes, non-ASCII case folding (Ü against ü)
  // and a different drive. "Gamesx" starts with "games" but does not reach the separator after it,
  // so it does not lie on "c:\games\".
  const Case cases[] = {
      {L"c:\\Games\\Velka", L"C:\\", true},
      {L"C:/games/velka", L"c:\\GAMES\\", true},
      {L"D:\\Spiele\\\u00dcber", L"d:\\spiele\\\u00fcber\\", true},
      {L"C:\\Gamesx", L"c:\\games\\", false},
      {L"D:\\Games", L"C:\\", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(lies_on_mount_path(c.folder, c.mount_path), c.lies_on_it)
        << to_utf8(c.folder) << " on " << to_utf8(c.mount_path);
  }
  test::TempDir dir;
  // The whole temporary path is lowered, so its letters no longer match the case the system
  // reports for the mount path.
  std::wstring lower = dir.path().native();
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](wchar_t c) { return static_cast<wchar_t>(std::towlower(c)); });
  const std::vector<Volume> volumes = read_volumes(lower);
  ASSERT_FALSE(volumes.empty()) << "no volume holds " << to_utf8(lower);
  // game_folder_free_bytes must still match the lowered folder to one of the volumes and give its
  // free space.
  EXPECT_TRUE(game_folder_free_bytes(lower, volumes).has_value());
}

TEST(WindowsFolderOpener, IsExplorerInTheWindowsFolder) {
  // The opener must be a file named explorer.exe that exists.
  const std::optional<fs::path> opener = find_folder_opener();
  ASSERT_TRUE(opener.has_value());
  EXPECT_EQ(opener->filename(), "explorer.exe");
  EXPECT_TRUE(fs::exists(*opener));
}

}  // namespace
}  // namespace velka::platform
