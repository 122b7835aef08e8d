#include "platform/process.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "harness/temp_dir.h"
#include "platform/windows/wide_text.h"
#include "unit/platform/windows/probe_child.h"

namespace velka::platform {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> split_at_zero_bytes(const std::string& bytes) {
  std::vector<std::string> parts;
  for (std::size_t start = 0; start < bytes.size();) {
    const std::size_t end = bytes.find('\0', start);
    parts.push_back(bytes.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// Every argument comes back from the game's own CommandLineToArgvW exactly as it was given.
TEST(WindowsProcess, ArgumentsArriveExactly) {
  const std::vector<std::string> arguments = {
      "plain",
      "",
      "two words",
      "C:\\trailing\\",
      "C:\\my folder\\",
      "C:\\my folder\\\\",
      "say \"hi\"",
      "\"",
      "\\\"",
      "back\\\\\"slash",
      "tab\there",
      "line\nbreak",
      "-Dvkclient.preload=C:\\Users\\a b\\.handoff",
      "-cp",
      "a.jar;b c.jar;C:\\libs\\",
      "ünïcödé и 日本",
      "${auth_access_token}",
      "$(whoami) `x` %PATH% ^&|<>",
  };
  test::TempDir dir;
  std::vector<std::string> args = {"args"};
  args.insert(args.end(), arguments.begin(), arguments.end());
  const Result<std::string> written = test::run_probe(args, dir.path() / "out.bin");
  ASSERT_TRUE(written) << written.error();
  EXPECT_EQ(split_at_zero_bytes(*written), arguments);
}

// A child Windows cannot wait for is an error, never a child value whose end is never seen:
// wine starts a Linux program such as /bin/true outside Windows, with no process handle.
TEST(WindowsProcess, AProgramWithoutAProcessHandleIsAnError) {
  const Result<ChildProcess> child = spawn_process({.program = "/bin/true"});
  EXPECT_FALSE(child);
}

TEST(WindowsProcess, ProgramInAFolderWithBlanksStarts) {
  test::TempDir dir;
  const fs::path folder = dir.path() / "Program Files (x86)" / "a b";
  fs::create_directories(folder);
  const fs::path copy = folder / "probe copy.exe";
  fs::copy_file(test::probe_program(), copy);
  Result<OutputFile> output = OutputFile::create(dir.path() / "out.bin");
  ASSERT_TRUE(output) << output.error();
  Result<ChildProcess> child =
      spawn_process({.program = copy, .args = {"args", "x y"}, .stdout_file = &*output});
  ASSERT_TRUE(child) << child.error();
  ASSERT_TRUE(child->wait());
  EXPECT_EQ(test::read_bytes(dir.path() / "out.bin"), std::string("x y", 4));
}

// A handle the launcher made inheritable for its own reasons still stays out of the game.
TEST(WindowsProcess, OnlyTheStandardHandlesAreInherited) {
  SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  const OwnedHandle event(native_of(::CreateEventW(&inheritable, TRUE, FALSE, nullptr)));
  ASSERT_TRUE(event);
  test::TempDir dir;
  const Result<std::string> seen =
      test::run_probe({"handle", std::to_string(event.get())}, dir.path() / "out.txt");
  ASSERT_TRUE(seen) << seen.error();
  EXPECT_EQ(*seen, "closed");
}

TEST(WindowsProcess, MissingProgramGivesTheSystemsText) {
  test::TempDir dir;
  const Result<ChildProcess> child = spawn_process({.program = dir.path() / "missing.exe"});
  ASSERT_FALSE(child);
  EXPECT_FALSE(child.error().empty());
}

// The game's side of the hand-off: it says it is ready, the launcher sends "show", it shows
// itself and plays on until its input ends; the waiter sees that end without collecting it.
TEST(WindowsProcess, HandOffReadyShowShownThenTheInputsEndEndsTheGame) {
  test::TempDir dir;
  Result<OutputFile> log = OutputFile::create(dir.path() / "game.log");
  ASSERT_TRUE(log) << log.error();
  std::optional<ChildProcess> game;
  {
    Result<ChildProcess> started = spawn_process({.program = test::probe_program(),
                                                  .args = {"handoff", dir.path().string()},
                                                  .stdout_file = &*log,
                                                  .stderr_file = &*log,
                                                  .stdin_pipe = true});
    ASSERT_TRUE(started) << started.error();
    game = std::move(*started);
  }
  ASSERT_TRUE(game->has_input_pipe());
  ASSERT_TRUE(test::eventually([&] { return fs::exists(dir.path() / "ready"); }));
  EXPECT_FALSE(fs::exists(dir.path() / "shown"));

  const Status sent = game->write_input("show\n", std::chrono::seconds(60));
  ASSERT_TRUE(sent) << sent.error();
  ASSERT_TRUE(test::eventually([&] { return fs::exists(dir.path() / "shown"); }));
  const Result<ProcessEndWatch> watch = ProcessEndWatch::open(game->id());
  ASSERT_TRUE(watch) << watch.error();
  const Result<bool> early = watch->wait_for_end(std::chrono::milliseconds(15));
  ASSERT_TRUE(early);
  EXPECT_FALSE(*early) << "the shown game plays on while its input is open";

  game.reset();  // the launcher lets go: the input pipe closes, the child is left to itself
  const Result<bool> ended = watch->wait_for_end(std::chrono::seconds(60));
  ASSERT_TRUE(ended) << ended.error();
  EXPECT_TRUE(*ended);
}

TEST(WindowsProcess, WritingToAGameThatEndedGivesTheSystemsError) {
  test::TempDir dir;
  Result<ChildProcess> game =
      spawn_process({.program = test::probe_program(), .args = {"exit", "0"}, .stdin_pipe = true});
  ASSERT_TRUE(game) << game.error();
  ASSERT_TRUE(game->wait());
  // The system closes the ended child's handles just after it reports the end.
  std::string error;
  EXPECT_TRUE(test::eventually([&] {
    const Status written = game->write_input("show\n", std::chrono::seconds(60));
    if (!written) error = written.error();
    return !written;
  }));
  EXPECT_FALSE(error.empty());
}

struct ExitCase {
  std::string code;  // hexadecimal, as the probe takes it
  ExitStatus status;
  std::string text;
};

TEST(WindowsProcess, ExitCodesKeepAllTheirBits) {
  const ExitCase cases[] = {
      {"0", {0, 0}, "exit code: 0"},
      {"1", {1, 0}, "exit code: 1"},
      {"ff", {255, 0}, "exit code: 255"},
      {"c0000005", {static_cast<int>(0xc0000005U), 0}, "exit code: 0xc0000005"},
      {"ffffffff", {-1, 0}, "exit code: 0xffffffff"},
  };
  for (const ExitCase& c : cases) {
    Result<ChildProcess> child =
        spawn_process({.program = test::probe_program(), .args = {"exit", c.code}});
    ASSERT_TRUE(child) << child.error();
    const Result<ExitStatus> status = child->wait();
    ASSERT_TRUE(status) << status.error();
    EXPECT_EQ(*status, c.status) << c.code;
    EXPECT_EQ(exit_status_text(*status), c.text);
    const Result<ExitStatus> again = child->wait();
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, c.status) << "a later wait gives the same status";
  }
}

// A game that never reads its input cannot hold the launcher: the write gives up at its
// limit, with what went through so far.
TEST(WindowsProcess, AWriteToAGameThatNeverReadsEndsAtItsLimit) {
  Result<ChildProcess> game = spawn_process(
      {.program = test::probe_program(), .args = {"ignore-input"}, .stdin_pipe = true});
  ASSERT_TRUE(game) << game.error();
  const std::string line(4 * 1024 * 1024, 'x');  // far more than the pipe holds
  const Status written = game->write_input(line, std::chrono::milliseconds(300));
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error().rfind("timed out after 300 ms with ", 0), 0u) << written.error();
  EXPECT_TRUE(written.error().ends_with(" of 4194304 bytes written")) << written.error();
  ASSERT_TRUE(game->terminate());
  ASSERT_TRUE(game->wait());
}

TEST(WindowsProcess, TerminateEndsAGameThatNeverReads) {
  Result<ChildProcess> game = spawn_process(
      {.program = test::probe_program(), .args = {"ignore-input"}, .stdin_pipe = true});
  ASSERT_TRUE(game) << game.error();
  ASSERT_TRUE(game->terminate());
  const Result<ExitStatus> status = game->wait();
  ASSERT_TRUE(status) << status.error();
  EXPECT_EQ(status->exit_code, 1);
  EXPECT_TRUE(game->terminate()) << "nothing to do once it has been waited for";
}

}  // namespace
}  // namespace velka::platform
