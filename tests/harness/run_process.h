#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "harness/temp_dir.h"

namespace velka::test {

// The exit code of a sanitizer-built program that the sanitizers stopped (an error found,
// leaks at exit). Every child gets it in its sanitizer options, and ctest gives it to the
// test programs, so a report is never taken for a program's own exit code 1.
inline constexpr int sanitizer_exit_code = 86;

// The first line of a sanitizer report (AddressSanitizer, LeakSanitizer, UBSan) in a
// program's error output; none when there is no report.
std::optional<std::string> find_sanitizer_report(std::string_view error_output);

// The environment of a child process. It starts empty, as under `env -i`, so a child only
// sees what the test chose; every child also gets a fixed PATH, the sanitizer options of
// the test run with the sanitizers' own exit code, and the suppressions for leaks inside
// system libraries.
class CleanEnvironment {
 public:
  // HOME, APPDATA, XDG_DATA_HOME, XDG_CONFIG_HOME, XDG_CACHE_HOME and VKCLIENT_HOME below
  // `root` (home/, appdata/, home/.local/share, home/.config, home/.cache, data/), with
  // home/ and appdata/ created, and LANG=en_US.UTF-8.
  static CleanEnvironment for_home(const TempDir& root);

  CleanEnvironment& set(const std::string& name, const std::string& value);
  CleanEnvironment& unset(const std::string& name);
  std::optional<std::string> get(const std::string& name) const;

  // "NAME=value" entries for the child, including the fixed ones.
  std::vector<std::string> entries() const;

 private:
  std::map<std::string, std::string> variables_;
};

// How a child ended.
struct ExitStatus {
  int exit_code = -1;  // -1 when a signal ended it
  int signal = 0;      // 0 when it exited
};

struct ProcessResult {
  ExitStatus status;
  bool timed_out = false;  // it outlived the timeout and was killed
  std::string out;
  std::string err;
};

// Shows how a child ended and its whole output, for assertion messages.
std::ostream& operator<<(std::ostream& stream, const ExitStatus& status);
std::ostream& operator<<(std::ostream& stream, const ProcessResult& result);

struct RunOptions {
  std::optional<std::string> stdin_text;  // none: stdin is /dev/null
  std::chrono::milliseconds timeout{30'000};
};

// Runs argv (argv[0] is a path or a name looked up in the test's PATH) without a shell,
// collects all of stdout and stderr and waits for it. On timeout the child and everything
// it started are killed. A sanitizer report in its stderr, or the sanitizers' exit code,
// fails the running test.
ProcessResult run_program(const std::vector<std::string>& argv, const CleanEnvironment& env,
                          const RunOptions& options = {});

// The launcher executable under test.
std::filesystem::path velka_executable();

// The most any child process this process has waited for had in memory, in bytes.
std::uint64_t children_peak_memory_bytes();

// `argv` changed to run bound by file modes as a user is: as it is for a user; for root,
// who passes over every mode, through setpriv without the two capabilities that do so, so a
// file of modes 000 cannot be opened, while root's own folders stay writable.
std::vector<std::string> bound_by_file_modes(const std::vector<std::string>& argv);

// Runs the launcher executable with these arguments.
ProcessResult run_executable(const std::vector<std::string>& args, const CleanEnvironment& env,
                             const RunOptions& options = {});

// A child left running in the background, its stdin /dev/null and its stdout and stderr
// written to files of its own. The child and everything it started are killed and reaped
// when this value goes away. As with run_program, a sanitizer report in its stderr or the
// sanitizers' exit code fails the running test, once it has ended or when it goes away.
class RunningProcess {
 public:
  // `passed_fd`, when not -1, is given to the child as descriptor 3.
  RunningProcess(const std::vector<std::string>& argv, const CleanEnvironment& env,
                 int passed_fd = -1);
  ~RunningProcess();
  RunningProcess(const RunningProcess&) = delete;
  RunningProcess& operator=(const RunningProcess&) = delete;

  pid_t pid() const { return pid_; }

  // None when it is still running after `timeout`.
  std::optional<ExitStatus> wait_for_exit(std::chrono::milliseconds timeout);

  // Asks it to end (SIGTERM).
  void terminate();

  std::string stdout_text() const;
  std::string stderr_text() const;

 private:
  void check_for_sanitizer_report();

  std::string program_;
  TempDir output_dir_;
  pid_t pid_ = -1;
  std::optional<ExitStatus> exit_status_;
  bool checked_ = false;
};

}  // namespace velka::test
