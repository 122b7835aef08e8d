#include "harness/run_process.h"

#include <fcntl.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <sstream>
#include <system_error>
#include <thread>

namespace velka::test {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  std::sort(lines.begin(), lines.end());
  return lines;
}

// Whether the process is gone (or only waits to be reaped by someone else).
bool has_ended(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string pid_field;
  std::string name;
  char state = 0;
  if (!(stat >> pid_field >> name >> state)) return true;
  return state == 'Z' || state == 'X';
}

bool ends_within(pid_t pid, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!has_ended(pid)) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(10ms);
  }
  return true;
}

TEST(CleanEnvironment, ChildSeesOnlyWhatTheTestSetPlusTheFixedEntries) {
  CleanEnvironment env;
  env.set("FOO", "bar baz").set("GONE", "x").unset("GONE");
  const auto result = run_program({"env"}, env);
  ASSERT_EQ(result.status.exit_code, 0) << result;

  auto expected = env.entries();
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(lines_of(result.out), expected);
  EXPECT_NE(std::find(expected.begin(), expected.end(), "FOO=bar baz"), expected.end());
  EXPECT_NE(std::find(expected.begin(), expected.end(), "PATH=/usr/local/bin:/usr/bin:/bin"),
            expected.end());
  EXPECT_NE(std::find(expected.begin(), expected.end(),
                      std::string("LSAN_OPTIONS=suppressions=") + VELKA_LSAN_SUPPRESSIONS +
                          ":exitcode=86"),
            expected.end());
  for (const auto& entry : expected) {
    EXPECT_NE(entry.rfind("HOME=", 0), 0u) << "the test run's own HOME leaked into the child";
    EXPECT_NE(entry.rfind("GONE=", 0), 0u);
  }
}

TEST(CleanEnvironment, ATestMayReplaceTheFixedPath) {
  const auto entries = CleanEnvironment().set("PATH", "/bin").entries();
  EXPECT_EQ(std::count(entries.begin(), entries.end(), "PATH=/bin"), 1);
  EXPECT_EQ(std::count_if(entries.begin(), entries.end(),
                          [](const std::string& entry) { return entry.rfind("PATH=", 0) == 0; }),
            1);
}

// The sanitizers' exit code is added to whatever options the test chose, and wins.
TEST(CleanEnvironment, EverySanitizerEndsAChildWithItsOwnExitCode) {
  const auto entries = CleanEnvironment()
                           .set("ASAN_OPTIONS", "detect_leaks=1:exitcode=1")
                           .set("LSAN_OPTIONS", "report_objects=1")
                           .entries();
  const auto has = [&entries](const std::string& entry) {
    return std::find(entries.begin(), entries.end(), entry) != entries.end();
  };
  EXPECT_TRUE(has("ASAN_OPTIONS=detect_leaks=1:exitcode=1:exitcode=86"));
  EXPECT_TRUE(has("LSAN_OPTIONS=report_objects=1:exitcode=86"));
  const auto ubsan = std::find_if(entries.begin(), entries.end(), [](const std::string& entry) {
    return entry.starts_with("UBSAN_OPTIONS=");
  });
  ASSERT_NE(ubsan, entries.end());
  EXPECT_TRUE(ubsan->ends_with("halt_on_error=1:exitcode=86")) << *ubsan;
}

TEST(CleanEnvironment, ForHomePutsEveryUserFolderInsideTheTempFolder) {
  const TempDir root;
  const auto env = CleanEnvironment::for_home(root);
  const fs::path home = root.path() / "home";
  const std::pair<const char*, fs::path> expected[] = {
      {"HOME", home},
      {"APPDATA", root.path() / "appdata"},
      {"XDG_DATA_HOME", home / ".local" / "share"},
      {"XDG_CONFIG_HOME", home / ".config"},
      {"XDG_CACHE_HOME", home / ".cache"},
      {"VKCLIENT_HOME", root.path() / "data"},
  };
  for (const auto& [name, path] : expected) {
    EXPECT_EQ(env.get(name), path.string()) << name;
  }
  EXPECT_EQ(env.get("LANG"), "en_US.UTF-8");
  EXPECT_TRUE(fs::is_directory(home));
  EXPECT_TRUE(fs::is_directory(root.path() / "appdata"));
  EXPECT_FALSE(fs::exists(root.path() / "data")) << "the launcher creates its own data folder";
}

struct ExitCase {
  const char* name;
  const char* script;
  int exit_code;
  int signal;
};

class RunProgramExit : public ::testing::TestWithParam<ExitCase> {};

TEST_P(RunProgramExit, ReportsHowTheChildEnded) {
  const auto result = run_program({"sh", "-c", GetParam().script}, {});
  EXPECT_FALSE(result.timed_out);
  EXPECT_EQ(result.status.exit_code, GetParam().exit_code) << result;
  EXPECT_EQ(result.status.signal, GetParam().signal) << result;
}

INSTANTIATE_TEST_SUITE_P(Cases, RunProgramExit,
                         ::testing::Values(ExitCase{"Success", "exit 0", 0, 0},
                                           ExitCase{"ExitCode", "exit 3", 3, 0},
                                           ExitCase{"Terminated", "kill -TERM $$", -1, SIGTERM},
                                           ExitCase{"Killed", "kill -KILL $$", -1, SIGKILL}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// A child writing much more than a pipe holds to both streams, one after the other,
// stalls unless both are read together.
TEST(RunProgram, CollectsLargeOutputOnBothStreams) {
  const auto result = run_program(
      {"sh", "-c",
       "head -c 3000000 /dev/zero | tr '\\0' o; head -c 2000000 /dev/zero | tr '\\0' e >&2"},
      {}, {.stdin_text = std::nullopt, .timeout = 20s});
  ASSERT_EQ(result.status.exit_code, 0) << result.status;
  EXPECT_EQ(result.out, std::string(3'000'000, 'o'));
  EXPECT_EQ(result.err, std::string(2'000'000, 'e'));
}

// cat echoes as it reads, so feeding all of stdin before reading stdout would stall.
TEST(RunProgram, FeedsStdinWhileCollectingOutput) {
  std::string input;
  for (int i = 0; input.size() < 2'000'000; ++i) input += std::to_string(i) + "\n";
  const auto result = run_program({"cat"}, {}, {.stdin_text = input, .timeout = 20s});
  ASSERT_EQ(result.status.exit_code, 0) << result.status;
  EXPECT_EQ(result.out, input);
}

TEST(RunProgram, StdinIsEmptyWhenNoTextIsGiven) {
  const auto result = run_program({"cat"}, {}, {.stdin_text = std::nullopt, .timeout = 5s});
  EXPECT_FALSE(result.timed_out);
  EXPECT_EQ(result.status.exit_code, 0);
  EXPECT_EQ(result.out, "");
}

TEST(RunProgram, ChildGetsOnlyItsStandardStreams) {
  // A descriptor the test process leaves inheritable must still not reach the child.
  const int leaked = open("/dev/null", O_RDONLY);
  ASSERT_GE(leaked, 0);
  const auto result = run_program({"sh", "-c", "ls /proc/$$/fd"}, {});
  close(leaked);
  ASSERT_EQ(result.status.exit_code, 0) << result;
  EXPECT_EQ(lines_of(result.out), (std::vector<std::string>{"0", "1", "2"}));
}

// The test process ignores SIGPIPE (writing to a child that ended must not end the test
// run); a child must start with it at its default and with no signal blocked.
TEST(RunProgram, ChildStartsWithSigpipeDefaultAndNothingBlocked) {
  const auto result = run_program({"grep", "-E", "^Sig(Blk|Ign)", "/proc/self/status"}, {});
  ASSERT_EQ(result.status.exit_code, 0) << result;
  std::istringstream fields(result.out);
  std::string label;
  std::string blocked;
  std::string ignored;
  fields >> label >> blocked >> label >> ignored;
  EXPECT_EQ(std::stoull(blocked, nullptr, 16), 0u) << result.out;
  EXPECT_EQ(std::stoull(ignored, nullptr, 16) & (1ull << (SIGPIPE - 1)), 0u) << result.out;
}

TEST(RunProgram, MissingProgramThrows) {
  EXPECT_THROW(run_program({"/nonexistent/program"}, {}), std::system_error);
}

// The timeout also covers a child that closed its output but keeps running, and ends
// everything the child started.
TEST(RunProgram, TimeoutKillsTheChildAndWhatItStarted) {
  const char* scripts[] = {"sleep 30 & echo $!; wait", "sleep 30 & echo $!; exec >&- 2>&-; wait"};
  for (const char* script : scripts) {
    const auto start = std::chrono::steady_clock::now();
    const auto result =
        run_program({"sh", "-c", script}, {}, {.stdin_text = std::nullopt, .timeout = 300ms});
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s) << script;
    EXPECT_TRUE(result.timed_out) << script;
    EXPECT_EQ(result.status.signal, SIGKILL) << script;
    const pid_t grandchild = std::stoi(result.out);
    EXPECT_TRUE(ends_within(grandchild, 5s)) << script;
  }
}

TEST(RunningProcess, WritesOutputToFilesAndReportsTheExit) {
  RunningProcess process({"sh", "-c", "echo out; echo err >&2; exit 4"}, {});
  const auto status = process.wait_for_exit(10s);
  ASSERT_TRUE(status);
  EXPECT_EQ(status->exit_code, 4);
  EXPECT_EQ(process.stdout_text(), "out\n");
  EXPECT_EQ(process.stderr_text(), "err\n");
  EXPECT_EQ(process.wait_for_exit(0ms)->exit_code, 4) << "the result stays after reaping";
}

TEST(RunningProcess, KeepsRunningUntilTerminated) {
  RunningProcess process({"sleep", "30"}, {});
  EXPECT_FALSE(process.wait_for_exit(100ms));
  process.terminate();
  const auto status = process.wait_for_exit(5s);
  ASSERT_TRUE(status);
  EXPECT_EQ(status->signal, SIGTERM);
}

TEST(RunningProcess, DestructionEndsTheChildAndWhatItStarted) {
  pid_t child = -1;
  std::string grandchild_text;
  {
    RunningProcess process({"sh", "-c", "sleep 30 & echo $!; wait"}, {});
    child = process.pid();
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (grandchild_text.empty() && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(10ms);
      grandchild_text = process.stdout_text();
    }
  }
  ASSERT_FALSE(grandchild_text.empty());
  EXPECT_TRUE(has_ended(child));
  EXPECT_TRUE(ends_within(std::stoi(grandchild_text), 5s));
}

TEST(RunningProcess, PassesTheGivenDescriptorAsThree) {
  int fds[2];
  ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
  {
    RunningProcess process({"sh", "-c", "echo through >&3"}, {}, fds[1]);
    close(fds[1]);
    ASSERT_TRUE(process.wait_for_exit(10s));
  }
  char buffer[32] = {};
  const ssize_t count = read(fds[0], buffer, sizeof buffer);
  close(fds[0]);
  EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(std::max<ssize_t>(count, 0))),
            "through\n");
}

TEST(FindSanitizerReport, NamesTheReportsFirstLine) {
  struct Case {
    const char* output;
    std::optional<std::string> report;
  };
  const Case cases[] = {
      {"", std::nullopt},
      {"warning: no audio device\nSuppressions used:\n  count bytes template\n", std::nullopt},
      {"==12==ERROR: AddressSanitizer: heap-buffer-overflow on address 0x1\n#0 main\n",
       "==12==ERROR: AddressSanitizer: heap-buffer-overflow on address 0x1"},
      {"starting\n\n==7==ERROR: LeakSanitizer: detected memory leaks\n",
       "==7==ERROR: LeakSanitizer: detected memory leaks"},
      {"a.cpp:3:9: runtime error: signed integer overflow",
       "a.cpp:3:9: runtime error: signed integer overflow"},
      {"SUMMARY: UndefinedBehaviorSanitizer: undefined-behavior a.cpp:3:9\n",
       "SUMMARY: UndefinedBehaviorSanitizer: undefined-behavior a.cpp:3:9"},
  };
  for (const Case& c : cases) EXPECT_EQ(find_sanitizer_report(c.output), c.report) << c.output;
}

// EXPECT_NONFATAL_FAILURE's statement cannot see local variables.
ProcessResult faulty_run;

// A child that wrote a report and was never waited for: it fails the test when it goes away.
void drop_after_its_report() {
  const RunningProcess process({VELKA_SANITIZER_FAULT, "overflow"}, {});
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  while (!find_sanitizer_report(process.stderr_text()) &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(10ms);
  }
}

// The harness fails the test that ran a program on a sanitizer report, whatever the test
// itself expects, and the report's exit code is the sanitizers' own.
TEST(SanitizerReports, FailTheTestThatRanTheProgram) {
#if !defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "this build has no sanitizers";
#endif
  static std::string fault;
  for (const char* each : {"overflow", "leak", "undefined"}) {
    fault = each;
    EXPECT_NONFATAL_FAILURE(faulty_run = run_program({VELKA_SANITIZER_FAULT, fault}, {}),
                            "wrote a sanitizer report");
    EXPECT_EQ(faulty_run.status.exit_code, sanitizer_exit_code) << each << "\n" << faulty_run;
  }
  EXPECT_NONFATAL_FAILURE(
      {
        RunningProcess process({VELKA_SANITIZER_FAULT, "overflow"}, {});
        process.wait_for_exit(60s);
      },
      "wrote a sanitizer report");
  EXPECT_NONFATAL_FAILURE(drop_after_its_report(), "wrote a sanitizer report");
}

// A report written somewhere else (a log file) still shows in the exit code.
TEST(SanitizerReports, TheirExitCodeAloneFailsTheTest) {
  EXPECT_NONFATAL_FAILURE(faulty_run = run_program({"sh", "-c", "exit 86"}, {}),
                          "ended with the sanitizers' exit code 86");
}

}  // namespace
}  // namespace velka::test
