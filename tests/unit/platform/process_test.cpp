/*
 * Exercises spawn_process and the ChildProcess it returns. It checks how arguments, the working
 * folder, the standard streams and inherited state reach the child, and how the launcher waits
 * for, polls, terminates and feeds input to it. OutputFile opens the files a child writes to, and
 * a SpawnRequest points at them by address, so they must outlive the spawn. ExitStatus pairs an
 * exit code with a signal number; the code is -1 when a signal ended the child. Failures come back
 * as Result or Status values whose text is the system's description of the failed call.
 */
#include "platform/process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "harness/temp_dir.h"
#include "harness/unique_fd.h"
#include "harness/whole_file.h"

namespace velka::platform {
namespace {

namespace fs = std::filesystem;

// Far beyond what a child that reads its input needs, on a machine whose every core is busy.
constexpr std::chrono::milliseconds reader_patience{60'000};

// Spawns, then blocks until the child ends. A failure at either step is recorded without stopping
// the test and yields a value-initialized ExitStatus, so callers can go on checking.
ExitStatus run_to_end(const SpawnRequest& request) {
  Result<ChildProcess> child = spawn_process(request);
  EXPECT_TRUE(child.ok()) << (child ? "" : child.error());
  if (!child) return {};
  const Result<ExitStatus> status = child->wait();
  EXPECT_TRUE(status.ok()) << (status ? "" : status.error());
  return status ? *status : ExitStatus{};
}

std::string contents(const fs::path& path) {
  // Returns "<missing>" when the file cannot be read, so a comparison fails with a visible value.
  return read_whole_file(path).value_or("<missing>");
}

TEST(Process, ReportsHowTheChildEnded) {
  struct Case {
    std::string name;
    std::vector<std::string> args;
    ExitStatus expected;
  };
  const std::vector<Case> cases = {
      {"success", {"-c", "exit 0"}, {0, 0}},
      {"failure", {"-c", "exit 1"}, {1, 0}},
      {"large code", {"-c", "exit 255"}, {255, 0}},
      {"terminated by a signal", {"-c", "kill -TERM $$"}, {-1, SIGTERM}},
      {"killed", {"-c", "kill -KILL $$"}, {-1, SIGKILL}},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(run_to_end({.program = "/bin/sh", .args = test.args}), test.expected) << test.name;
  }
}

TEST(Process, ArgumentsReachTheProgramAsTheyAreWithoutAShell) {
  test::TempDir dir;
  const fs::path out = dir.path() / "out.txt";
  Result<OutputFile> file = OutputFile::create(out);
  ASSERT_TRUE(file.ok());
  // printf reuses its format for each remaining argument, so five lines come out, and the empty
  // argument gives a bare "|".
  const std::vector<std::string> args = {"%s|\n", "two words", "$HOME", "; touch x", "*", ""};
  EXPECT_EQ(run_to_end({.program = "/usr/bin/printf",
                        .args = args,
                        .working_dir = dir.path(),
                        .stdout_file = &*file}),
            (ExitStatus{0, 0}));
  EXPECT_EQ(contents(out), "two words|\n$HOME|\n; touch x|\n*|\n|\n");
  // x would appear in the working folder if a shell had run "; touch x".
  EXPECT_FALSE(fs::exists(dir.path() / "x"));
}

TEST(Process, OutputGoesToTheGivenFilesOrNowhere) {
  test::TempDir dir;
  const std::vector<std::string> both = {"-c", "echo out; echo err >&2; echo out2"};
  {
    Result<OutputFile> log = OutputFile::create(dir.path() / "log.txt");
    ASSERT_TRUE(log.ok());
    // With one OutputFile for both streams, the lines land in the order the shell wrote them.
    run_to_end({.program = "/bin/sh", .args = both, .stdout_file = &*log, .stderr_file = &*log});
  }
  EXPECT_EQ(contents(dir.path() / "log.txt"), "out\nerr\nout2\n")
      << "one file shared by both streams";

  {
    Result<OutputFile> out = OutputFile::create(dir.path() / "out.txt");
    Result<OutputFile> err = OutputFile::create(dir.path() / "err.txt");
    ASSERT_TRUE(out.ok() && err.ok());
    run_to_end({.program = "/bin/sh", .args = both, .stdout_file = &*out, .stderr_file = &*err});
  }
  EXPECT_EQ(contents(dir.path() / "out.txt"), "out\nout2\n");
  EXPECT_EQ(contents(dir.path() / "err.txt"), "err\n");

  Result<OutputFile> out = OutputFile::create(dir.path() / "stdin.txt");
  ASSERT_TRUE(out.ok());
  EXPECT_EQ(run_to_end({.program = "/bin/cat", .stdout_file = &*out}), (ExitStatus{0, 0}))
      << "standard input is the null device, so cat ends at once";
  EXPECT_EQ(contents(dir.path() / "stdin.txt"), "");
  EXPECT_EQ(run_to_end({.program = "/bin/sh", .args = both}), (ExitStatus{0, 0}))
      << "output to the null device";
}

// The launcher's own standard streams are swapped for files while the child runs.
TEST(Process, ASharingChildWritesToTheLaunchersOwnOutput) {
  test::TempDir dir;
  // Flushing first keeps output the test has already buffered from landing in the files that
  // replace the launcher's streams.
  std::fflush(nullptr);
  test::UniqueFd saved_out(::dup(STDOUT_FILENO));
  test::UniqueFd saved_err(::dup(STDERR_FILENO));
  {
    test::UniqueFd out(::open((dir.path() / "out.txt").c_str(), O_WRONLY | O_CREAT, 0600));
    test::UniqueFd err(::open((dir.path() / "err.txt").c_str(), O_WRONLY | O_CREAT, 0600));
    // The temporary descriptors close at the brace; descriptors 1 and 2 keep the files open.
    ASSERT_TRUE(out && err && saved_out && saved_err);
    ::dup2(out.get(), STDOUT_FILENO);
    ::dup2(err.get(), STDERR_FILENO);
  }
  // With shares_output set, the child writes to the launcher's own streams, so this file receives
  // nothing, as the last check shows.
  Result<OutputFile> ignored = OutputFile::create(dir.path() / "ignored.txt");
  const ExitStatus status = run_to_end({.program = "/bin/sh",
                                        .args = {"-c", "echo out; echo err >&2"},
                                        .stdout_file = &*ignored,
                                        .shares_output = true});
  ::dup2(saved_out.get(), STDOUT_FILENO);
  ::dup2(saved_err.get(), STDERR_FILENO);
  // The real streams were restored before any check, so failure messages reach the terminal
  // instead of the files.
  EXPECT_EQ(status, (ExitStatus{0, 0}));
  EXPECT_EQ(contents(dir.path() / "out.txt"), "out\n");
  EXPECT_EQ(contents(dir.path() / "err.txt"), "err\n");
  EXPECT_EQ(contents(dir.path() / "ignored.txt"), "");
}

TEST(Process, OutputFileIsCreatedOrTruncated) {
  test::TempDir dir;
  const fs::path path = dir.path() / "old.log";
  // The old text is longer than the new one, so leftover bytes after "new\n" would show if the
  // file were not truncated.
  std::ofstream(path) << "an older and longer run's output\n";
  {
    Result<OutputFile> log = OutputFile::create(path);
    ASSERT_TRUE(log.ok());
    run_to_end({.program = "/bin/echo", .args = {"new"}, .stdout_file = &*log});
  }
  EXPECT_EQ(contents(path), "new\n");

  const Result<OutputFile> missing = OutputFile::create(dir.path() / "no" / "such.log");
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error(), "No such file or directory");
}

// The game's output goes only into a regular file, through a link too; a FIFO that someone
// reads and a device are refused. The child writes as usual, never told to stop waiting.
TEST(Process, OutputFileIsOnlyARegularFile) {
  test::TempDir dir;
  const fs::path fifo = dir.path() / "read.fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // With a reader present, a non-blocking open of the FIFO for writing would succeed at once
  // instead of waiting.
  const test::UniqueFd reader(::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  // Output files follow links, so this link is judged by the device it leads to and refused.
  fs::create_symlink("/dev/null", dir.path() / "null.log");
  for (const fs::path& path : {fifo, dir.path() / "null.log"}) {
    SCOPED_TRACE(path.filename().string());
    const Result<OutputFile> log = OutputFile::create(path);
    ASSERT_FALSE(log.ok());
    EXPECT_EQ(log.error(), "not a regular file");
  }

  const fs::path target = dir.path() / "target.log";
  std::ofstream(target) << "older";
  fs::create_symlink(target, dir.path() / "linked.log");
  const Result<OutputFile> linked = OutputFile::create(dir.path() / "linked.log");
  ASSERT_TRUE(linked.ok()) << linked.error();
  // The descriptor handed to the child has O_NONBLOCK clear, so the child's writes wait instead of
  // failing.
  EXPECT_EQ(::fcntl(static_cast<int>(linked->handle()), F_GETFL) & O_NONBLOCK, 0);
  // Opening through the link truncated the file it leads to.
  EXPECT_EQ(fs::file_size(target), 0u);
}

TEST(Process, ChildRunsInTheWorkingFolder) {
  test::TempDir dir;
  Result<OutputFile> out = OutputFile::create(dir.path() / "pwd.txt");
  ASSERT_TRUE(out.ok());
  run_to_end({.program = "/bin/pwd", .working_dir = dir.path(), .stdout_file = &*out});
  // Compared with the canonical form, so a temporary folder reached through a link still matches
  // what pwd prints.
  EXPECT_EQ(contents(dir.path() / "pwd.txt"), fs::canonical(dir.path()).string() + "\n");
}

TEST(Process, DescriptorsOfTheLauncherAreNotInherited) {
  test::TempDir dir;
  // Opened the careless way, without O_CLOEXEC, as a library might.
  const test::UniqueFd leaked(::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY));
  ASSERT_TRUE(leaked);
  // F_DUPFD gives the lowest free descriptor from 60 up and, like the original, without
  // close-on-exec, so a descriptor far above the usual range is checked too.
  const test::UniqueFd high(::fcntl(leaked.get(), F_DUPFD, 60));
  ASSERT_TRUE(high);
  for (const int fd : {leaked.get(), high.get()}) {
    // test -e exits 1 when the path is absent, so {1, 0} means the descriptor was not open in the
    // child.
    EXPECT_EQ(run_to_end({.program = "/usr/bin/test",
                          .args = {"-e", "/proc/self/fd/" + std::to_string(fd)}}),
              (ExitStatus{1, 0}))
        << "descriptor " << fd << " reached the child";
  }
  Result<OutputFile> log = OutputFile::create(dir.path() / "log.txt");
  ASSERT_TRUE(log.ok());
  // The output file's own descriptor number is not open in the child; the file reaches it only as
  // descriptor 1.
  EXPECT_EQ(run_to_end({.program = "/usr/bin/test",
                        .args = {"-e", "/proc/self/fd/" + std::to_string(log->handle())},
                        .stdout_file = &*log}),
            (ExitStatus{1, 0}))
      << "the output file reaches the child only as its standard output";
}

TEST(Process, IgnoredSigpipeIsNotPassedOn) {
  test::TempDir dir;
  // An ignored signal stays ignored across exec unless the spawner resets it, and the child's
  // SigIgn mask shows which happened.
  const auto previous = std::signal(SIGPIPE, SIG_IGN);
  Result<OutputFile> out = OutputFile::create(dir.path() / "status.txt");
  ASSERT_TRUE(out.ok());
  run_to_end(
      {.program = "/bin/grep", .args = {"^SigIgn:", "/proc/self/status"}, .stdout_file = &*out});
  // Restored before the checks, so a failing assertion cannot leave SIGPIPE ignored for later
  // tests.
  std::signal(SIGPIPE, previous);
  const std::string line = contents(dir.path() / "status.txt");
  ASSERT_EQ(line.rfind("SigIgn:", 0), 0u) << line;
  // SigIgn is a hexadecimal mask after the 7-character key; stoull skips the whitespace before it.
  const unsigned long long ignored = std::stoull(line.substr(7), nullptr, 16);
  // Bit n-1 stands for signal n, so a clear bit means the child does not ignore SIGPIPE.
  EXPECT_EQ(ignored & (1ull << (SIGPIPE - 1)), 0u) << line;
}

TEST(Process, TerminateEndsARunningChild) {
  Result<ChildProcess> child = spawn_process({.program = "/bin/sleep", .args = {"1000"}});
  ASSERT_TRUE(child.ok()) << child.error();
  const Result<std::optional<ExitStatus>> running = child->try_wait();
  ASSERT_TRUE(running.ok());
  EXPECT_FALSE(running->has_value());
  // terminate uses SIGKILL, as the status from wait shows.
  EXPECT_TRUE(child->terminate().ok());
  const Result<ExitStatus> ended = child->wait();
  ASSERT_TRUE(ended.ok());
  EXPECT_EQ(*ended, (ExitStatus{-1, SIGKILL}));
  EXPECT_TRUE(child->terminate().ok()) << "an ended child needs nothing more";
  // Waiting on a child that was already collected returns the stored status again instead of
  // failing.
  const Result<ExitStatus> again = child->wait();
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(*again, *ended);
}

TEST(Process, PollingSeesTheEnd) {
  Result<ChildProcess> child = spawn_process({.program = "/bin/sh", .args = {"-c", "exit 3"}});
  ASSERT_TRUE(child.ok()) << child.error();
  std::optional<ExitStatus> status;
  while (!status) {
    const Result<std::optional<ExitStatus>> polled = child->try_wait();
    ASSERT_TRUE(polled.ok()) << polled.error();
    status = *polled;
    // The 5 ms pause between polls keeps the loop from spinning while the shell starts and exits.
    if (!status) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(*status, (ExitStatus{3, 0}));
  const Result<std::optional<ExitStatus>> later = child->try_wait();
  ASSERT_TRUE(later.ok());
  // Once seen, the end is remembered: a later poll returns the same status.
  EXPECT_EQ(*later, status);
}

TEST(Process, ProgramThatCannotStartIsAnError) {
  test::TempDir dir;
  const fs::path plain = dir.path() / "not-executable";
  std::ofstream(plain) << "#!/bin/sh\nexit 0\n";
  // Read and write for the owner only, so exec is refused with Permission denied even though the
  // file is a script.
  fs::permissions(plain, fs::perms::owner_read | fs::perms::owner_write);
  struct Case {
    std::string name;
    fs::path program;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"missing", dir.path() / "missing", "No such file or directory"},
      {"not executable", plain, "Permission denied"},
      {"a folder", dir.path(), "Permission denied"},
      {"a bare name is not looked up in PATH", "sh", "No such file or directory"},
  };
  for (const Case& test : cases) {
    const Result<ChildProcess> child = spawn_process({.program = test.program});
    ASSERT_FALSE(child.ok()) << test.name;
    // The error texts are the system's descriptions of the failure.
    EXPECT_EQ(child.error(), test.error) << test.name;
  }
}

TEST(Process, InputPipeCarriesWhatTheLauncherWrites) {
  test::TempDir dir;
  Result<OutputFile> out = OutputFile::create(dir.path() / "out.txt");
  ASSERT_TRUE(out.ok());
  Result<ChildProcess> child =
      spawn_process({.program = "/bin/cat", .stdout_file = &*out, .stdin_pipe = true});
  ASSERT_TRUE(child.ok()) << child.error();
  ASSERT_TRUE(child->has_input_pipe());
  // cat copies its input to out.txt as it reads, so a write larger than the pipe can still
  // complete.
  ASSERT_TRUE(child->write_input("show join=a\n", reader_patience).ok());
  ASSERT_TRUE(child->write_input(std::string(100'000, 'x'), reader_patience).ok())
      << "more than a pipe holds";
  const pid_t cat = child->id();
  {
    const ChildProcess moved = std::move(*child);
    // Moving takes the input pipe along; the moved-from object has none.
    EXPECT_FALSE(child->has_input_pipe());
    EXPECT_TRUE(moved.has_input_pipe());
  }  // dropped: its input closes and cat ends, left for us to collect here
  int raw_status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  // Polls without blocking until waitpid stops returning 0 or 30 seconds pass.
  while (::waitpid(cat, &raw_status, WNOHANG) == 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_TRUE(WIFEXITED(raw_status) && WEXITSTATUS(raw_status) == 0) << raw_status;
  // The file holds every byte written, in order, so nothing was lost in the pipe.
  EXPECT_EQ(contents(dir.path() / "out.txt"), "show join=a\n" + std::string(100'000, 'x'));

  Result<ChildProcess> without = spawn_process({.program = "/bin/true"});
  ASSERT_TRUE(without.ok());
  // Without stdin_pipe the child gets no pipe; its standard input is the null device, as checked
  // above.
  EXPECT_FALSE(without->has_input_pipe());
  // wait collects the child so it does not linger.
  EXPECT_TRUE(without->wait().ok());
}

// The test program keeps SIGPIPE's default action, which would end it here if the write
// raised one.
TEST(Process, WritingToAnEndedChildIsBrokenPipeNotASignal) {
  const auto previous = std::signal(SIGPIPE, SIG_DFL);
  Result<ChildProcess> child =
      spawn_process({.program = "/bin/sh", .args = {"-c", "exit 0"}, .stdin_pipe = true});
  ASSERT_TRUE(child.ok()) << child.error();
  // After wait the child has ended, so the read end of its pipe is closed and any write fails.
  ASSERT_TRUE(child->wait().ok());
  // Two attempts check that the failure repeats the same way.
  for (int attempt = 0; attempt < 2; ++attempt) {
    const Status written = child->write_input("show\n", reader_patience);
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.error(), "Broken pipe");
  }
  sigset_t pending;
  sigemptyset(&pending);
  sigpending(&pending);
  // A SIGPIPE that the write raised while it was blocked would be pending here.
  EXPECT_EQ(sigismember(&pending, SIGPIPE), 0) << "no SIGPIPE left waiting";
  std::signal(SIGPIPE, previous);
}

// A child that never reads its input cannot hold the launcher: once the pipe is full, the
// write gives up at its limit, and the child stays as it was.
TEST(Process, WritingToAChildThatNeverReadsStopsAtTheLimit) {
  Result<ChildProcess> child =
      spawn_process({.program = "/bin/sleep", .args = {"60"}, .stdin_pipe = true});
  ASSERT_TRUE(child.ok()) << child.error();
  // 1 << 20 is 1048576, the total named in the expected message.
  const std::string line(1 << 20, 'x');  // more than any pipe holds
  const auto start = std::chrono::steady_clock::now();
  const Status written = child->write_input(line, std::chrono::milliseconds(200));
  const auto took = std::chrono::steady_clock::now() - start;
  ASSERT_FALSE(written.ok());
  // The message gives the limit and how many bytes went into the pipe before it filled.
  EXPECT_TRUE(std::regex_match(
      written.error(), std::regex("timed out after 200 ms with \\d+ of 1048576 bytes written")))
      << written.error();
  EXPECT_GE(took, std::chrono::milliseconds(200));
  EXPECT_LT(took, std::chrono::seconds(30)) << "not until the child ends";
  const Result<std::optional<ExitStatus>> running = child->try_wait();
  ASSERT_TRUE(running.ok());
  EXPECT_FALSE(running->has_value());
  // The timed-out write left the child running, so the test ends and collects it itself.
  ASSERT_TRUE(child->terminate().ok());
  EXPECT_TRUE(child->wait().ok());
}

TEST(Process, EndWatchSeesTheEndWithoutCollectingIt) {
  Result<ChildProcess> child = spawn_process({.program = "/bin/cat", .stdin_pipe = true});
  ASSERT_TRUE(child.ok()) << child.error();
  Result<ProcessEndWatch> watch = ProcessEndWatch::open(child->id());
  ASSERT_TRUE(watch.ok()) << watch.error();
  // cat waits on its open input pipe, so after 1 ms it is still running and the answer is false.
  const Result<bool> running = watch->wait_for_end(std::chrono::milliseconds(1));
  ASSERT_TRUE(running.ok());
  EXPECT_FALSE(*running);

  // The moved watch goes on watching the same process.
  const ProcessEndWatch moved_watch = std::move(*watch);
  ASSERT_TRUE(child->terminate().ok());
  // Starts as "not ended" so the loop runs; each pass waits up to 15 ms and stops once the end is
  // seen or an error comes back.
  Result<bool> ended = false;
  while (ended.ok() && !*ended) ended = moved_watch.wait_for_end(std::chrono::milliseconds(15));
  ASSERT_TRUE(ended.ok()) << ended.error();
  const Result<ExitStatus> status = child->wait();
  ASSERT_TRUE(status.ok()) << "the status is still there for its owner";
  EXPECT_EQ(*status, (ExitStatus{-1, SIGKILL}));

  // Once wait has collected the child, its id names no process, so no watch can be opened.
  const Result<ProcessEndWatch> collected = ProcessEndWatch::open(child->id());
  ASSERT_FALSE(collected.ok());
  EXPECT_EQ(collected.error(), "No such process");
}

TEST(Process, ExitStatusTexts) {
  EXPECT_EQ(exit_status_text({0, 0}), "exit code: 0");
  EXPECT_EQ(exit_status_text({1, 0}), "exit code: 1");
  EXPECT_EQ(exit_status_text({255, 0}), "exit code: 255");
  // For a signal, the text gives the signal's number.
  EXPECT_EQ(exit_status_text({-1, SIGKILL}), "signal: 9");
  EXPECT_EQ(exit_status_text({-1, SIGSEGV}), "signal: 11");
}

}  // namespace
}  // namespace velka::platform
