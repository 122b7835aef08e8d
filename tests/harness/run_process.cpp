/*
 * Runs test programs as children with posix_spawn and collects what they write. run_program feeds
 * optional input and drains stdout and stderr through pipes in one poll loop under a single
 * deadline, then reaps the child, killing its whole process group on timeout. RunningProcess
 * instead sends output to files in its own folder and is waited for or killed later.
 * CleanEnvironment builds each child's whole environment from scratch, always adding sanitizer
 * options with a known exit code, and a finished run adds a gtest failure when the child reported
 * a sanitizer error.
 */
#include "harness/run_process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <thread>

#include "harness/unique_fd.h"

namespace velka::test {
namespace {

using Clock = std::chrono::steady_clock;

// Wraps an errno value, the current one by default, in std::system_error with the step's name as
// its text.
[[noreturn]] void throw_errno(const std::string& what, int error = errno) {
  throw std::system_error(error, std::generic_category(), what);
}

// Writing to a child that has already ended must be an error here, not the end of the
// test run.
void ignore_sigpipe_once() {
  static std::once_flag once;
  // call_once makes the change once per process whichever thread comes first; with SIGPIPE ignored
  // such a write fails with EPIPE.
  std::call_once(once, [] { signal(SIGPIPE, SIG_IGN); });
}

struct Pipe {
  UniqueFd read;
  UniqueFd write;
};

// Both ends close on exec, so a child inherits one only through the dup2 in spawn, whose copy
// lacks that flag.
Pipe make_pipe() {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) throw_errno("pipe2");
  return {UniqueFd(fds[0]), UniqueFd(fds[1])};
}

UniqueFd open_or_throw(const std::string& path, int flags) {
  // Mode 0644, less the creation mask, applies only when O_CREAT makes the file.
  UniqueFd fd(open(path.c_str(), flags | O_CLOEXEC, 0644));
  if (!fd) throw_errno("open " + path);
  return fd;
}

// Parent descriptors the child gets as 0, 1 and 2; the parent still owns and closes them.
struct ChildStdio {
  int in;
  int out;
  int err;
  int passed = -1;  // becomes descriptor 3 when set
};

// Starts argv in a process group of its own, so a timeout can end everything it started.
// The child gets only the given descriptors and default signal handling.
pid_t spawn(const std::vector<std::string>& argv, const CleanEnvironment& env,
            const ChildStdio& stdio) {
  if (argv.empty()) throw std::invalid_argument("spawn: empty argv");
  std::vector<char*> argv_ptrs;
  for (const auto& arg : argv) argv_ptrs.push_back(const_cast<char*>(arg.c_str()));
  argv_ptrs.push_back(nullptr);
  // Kept in a local so the strings behind env_ptrs stay alive through posix_spawnp.
  const auto entries = env.entries();
  std::vector<char*> env_ptrs;
  for (const auto& entry : entries) env_ptrs.push_back(const_cast<char*>(entry.c_str()));
  env_ptrs.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, stdio.in, 0);
  posix_spawn_file_actions_adddup2(&actions, stdio.out, 1);
  posix_spawn_file_actions_adddup2(&actions, stdio.err, 2);
  if (stdio.passed >= 0) posix_spawn_file_actions_adddup2(&actions, stdio.passed, 3);
  // Everything from the first number not passed on is closed in the child, e.g. from 4 when a
  // descriptor is passed as 3, else from 3.
  posix_spawn_file_actions_addclosefrom_np(&actions, stdio.passed >= 0 ? 4 : 3);

  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // SETPGROUP with group 0 makes the child lead a new group whose id is its pid, which
  // kill_and_reap signals as -pid; SETSIGMASK unblocks every signal; SETSIGDEF resets the listed
  // signals to their default action.
  posix_spawnattr_setflags(&attributes,
                           POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  posix_spawnattr_setpgroup(&attributes, 0);
  sigset_t signals;
  sigemptyset(&signals);
  posix_spawnattr_setsigmask(&attributes, &signals);
  // The mask was set from the empty set before this addition, so only the default list holds
  // SIGPIPE, which the parent ignores.
  sigaddset(&signals, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &signals);

  pid_t pid = -1;
  const int error =
      posix_spawnp(&pid, argv_ptrs[0], &actions, &attributes, argv_ptrs.data(), env_ptrs.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  // posix_spawnp returns its error instead of setting errno, so it is passed on explicitly.
  if (error != 0) throw_errno("posix_spawn " + argv[0], error);
  return pid;
}

ExitStatus decode_wait_status(int status) {
  // A child killed by a signal gets exit code -1 and the signal's number; a normal exit gets
  // signal 0.
  if (WIFSIGNALED(status)) return {.exit_code = -1, .signal = WTERMSIG(status)};
  return {.exit_code = WEXITSTATUS(status), .signal = 0};
}

// Reaps the child when it ends before the deadline.
std::optional<ExitStatus> wait_until(pid_t pid, Clock::time_point deadline) {
  for (;;) {
    int status = 0;
    // WNOHANG returns 0 while the child runs; an interrupted wait is retried, and the check
    // repeats every 5 ms.
    const pid_t reaped = waitpid(pid, &status, WNOHANG);
    if (reaped == pid) return decode_wait_status(status);
    if (reaped < 0 && errno != EINTR) throw_errno("waitpid");
    // The deadline is checked after each wait, so even a deadline already past gives the child one
    // chance to be reaped.
    if (Clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

ExitStatus kill_and_reap(pid_t pid) {
  // A negative pid signals the whole group the child leads, so what it started dies too; the wait
  // then reaps the leader.
  kill(-pid, SIGKILL);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return decode_wait_status(status);
}

int poll_timeout_ms(Clock::time_point deadline) {
  // Rounded up so a fraction of a millisecond left still waits instead of spinning with 0, e.g.
  // 2.3 ms left gives 3; a past deadline gives 0, so poll returns at once.
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
  return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

// Moves what is readable now into `sink`; closes the descriptor at end of file.
void drain(UniqueFd& fd, std::string& sink) {
  char buffer[65536];
  const ssize_t count = read(fd.get(), buffer, sizeof buffer);
  if (count > 0) {
    sink.append(buffer, static_cast<std::size_t>(count));
  } else if (count == 0 || (errno != EINTR && errno != EAGAIN)) {
    fd.reset();
  }
}

// Writes what the pipe takes now; closes it when all is written or the child stopped
// reading.
void feed(UniqueFd& fd, std::string_view& pending) {
  // The input pipe is non-blocking, so the write takes what fits and returns a short count instead
  // of waiting; a reader that left gives EPIPE and closes our end.
  const ssize_t count = write(fd.get(), pending.data(), pending.size());
  if (count >= 0) {
    pending.remove_prefix(static_cast<std::size_t>(count));
    // Closing once all is written gives the child end of file on its input.
    if (pending.empty()) fd.reset();
  } else if (errno != EINTR && errno != EAGAIN) {
    fd.reset();
  }
}

// Collects both output streams together, so a child that fills one pipe while we wait on
// the other cannot stall. False when the deadline passed first.
bool exchange_io(UniqueFd& in, std::string_view pending_in, UniqueFd& out, UniqueFd& err,
                 ProcessResult& result, Clock::time_point deadline) {
  // The loop runs while either output is open; input still pending when both end is not written
  // further.
  while (out || err) {
    if (Clock::now() >= deadline) return false;
    pollfd fds[3] = {{out.get(), POLLIN, 0}, {err.get(), POLLIN, 0}, {in.get(), POLLOUT, 0}};
    // poll waits at most until the deadline; an interrupted poll starts again with the time left
    // recomputed.
    if (poll(fds, 3, poll_timeout_ms(deadline)) < 0) {
      if (errno == EINTR) continue;
      throw_errno("poll");
    }
    // Any revents, POLLHUP or POLLERR included, leads to a read or write, whose result decides
    // whether that stream ends.
    if (fds[0].revents != 0) drain(out, result.out);
    if (fds[1].revents != 0) drain(err, result.err);
    if (fds[2].revents != 0) feed(in, pending_in);
  }
  return true;
}

// Options of ours come last, so they win over the same names before them.
std::string with_options(std::optional<std::string> first, const std::string& ours) {
  // E.g. a first value of detect_leaks=0 gives detect_leaks=0:exitcode=…; none or an empty one
  // gives ours alone.
  if (!first || first->empty()) return ours;
  return *first + ":" + ours;
}

std::optional<std::string> from_test_run(const char* name) {
  const char* value = std::getenv(name);
  // An unset variable gives nullopt, a set but empty one an empty string; with_options treats both
  // alike.
  if (value == nullptr) return std::nullopt;
  return value;
}

void fail_on_sanitizer_report(const std::string& program, const ExitStatus& status,
                              const std::string& error_output) {
  // A report in stderr fails the test even when the exit code looks normal, and the sanitizer exit
  // code alone fails it too; neither stops the test, which still gets its result.
  if (const auto report = find_sanitizer_report(error_output)) {
    ADD_FAILURE() << program << " wrote a sanitizer report: " << *report << "\n--- stderr ---\n"
                  << error_output;
  } else if (status.exit_code == sanitizer_exit_code) {
    ADD_FAILURE() << program << " ended with the sanitizers' exit code " << sanitizer_exit_code
                  << "\n--- stderr ---\n"
                  << error_output;
  }
}

std::string read_whole_file(const std::filesystem::path& path) {
  // A file that cannot be opened gives an empty string, not an error.
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

}  // namespace

std::optional<std::string> find_sanitizer_report(std::string_view error_output) {
  // The earliest match of any marker wins and its whole line comes back, e.g. "==12==ERROR:
  // AddressSanitizer: heap-use-after-free" from the line's start up to its newline.
  static constexpr std::string_view markers[] = {
      "ERROR: AddressSanitizer", "ERROR: LeakSanitizer",
      "runtime error: ", "SUMMARY: UndefinedBehaviorSanitizer"};
  std::size_t first = std::string_view::npos;
  for (const std::string_view marker : markers) first = std::min(first, error_output.find(marker));
  if (first == std::string_view::npos) return std::nullopt;
  const std::size_t line_start = error_output.rfind('\n', first);
  const std::size_t begin = line_start == std::string_view::npos ? 0 : line_start + 1;
  // On the last line find gives npos, so the substring runs to the end.
  return std::string(error_output.substr(begin, error_output.find('\n', first) - begin));
}

CleanEnvironment CleanEnvironment::for_home(const TempDir& root) {
  // Every home and data variable points inside root, so a run never touches the tester's own
  // folders; only home and appdata are made here.
  const auto home = root.path() / "home";
  const auto appdata = root.path() / "appdata";
  std::filesystem::create_directories(home);
  std::filesystem::create_directories(appdata);
  CleanEnvironment env;
  env.set("HOME", home.string())
      .set("APPDATA", appdata.string())
      .set("XDG_DATA_HOME", (home / ".local" / "share").string())
      .set("XDG_CONFIG_HOME", (home / ".config").string())
      .set("XDG_CACHE_HOME", (home / ".cache").string())
      .set("VKCLIENT_HOME", (root.path() / "data").string())
      .set("LANG", "en_US.UTF-8");
  return env;
}

CleanEnvironment& CleanEnvironment::set(const std::string& name, const std::string& value) {
  // Setting a name again replaces its earlier value.
  variables_[name] = value;
  return *this;
}

CleanEnvironment& CleanEnvironment::unset(const std::string& name) {
  variables_.erase(name);
  return *this;
}

std::optional<std::string> CleanEnvironment::get(const std::string& name) const {
  const auto found = variables_.find(name);
  if (found == variables_.end()) return std::nullopt;
  return found->second;
}

std::vector<std::string> CleanEnvironment::entries() const {
  // A copy, so entries stays const; try_emplace adds the default PATH only when the test set none.
  auto all = variables_;
  all.try_emplace("PATH", "/usr/local/bin:/usr/bin:/bin");
  const std::string exit_code = "exitcode=" + std::to_string(sanitizer_exit_code);
  // The test's own options, else the test run's; the exit code always.
  const auto chosen = [this](const char* name) -> std::optional<std::string> {
    if (auto value = get(name)) return value;
    return from_test_run(name);
  };
  all["ASAN_OPTIONS"] = with_options(chosen("ASAN_OPTIONS"), exit_code);
  all["UBSAN_OPTIONS"] = with_options(chosen("UBSAN_OPTIONS"), "halt_on_error=1:" + exit_code);
  // LSAN_OPTIONS has no fallback to the test run's value: without one from the test, the
  // suppressions file named at build is used.
  all["LSAN_OPTIONS"] = with_options(
      get("LSAN_OPTIONS").value_or(std::string("suppressions=") + VELKA_LSAN_SUPPRESSIONS),
      exit_code);
  std::vector<std::string> result;
  for (const auto& [name, value] : all) result.push_back(name + "=" + value);
  return result;
}

std::ostream& operator<<(std::ostream& stream, const ExitStatus& status) {
  // A signal, when there is one, is reported instead of the exit code.
  if (status.signal != 0) return stream << "killed by signal " << status.signal;
  return stream << "exit code " << status.exit_code;
}

std::ostream& operator<<(std::ostream& stream, const ProcessResult& result) {
  stream << result.status << (result.timed_out ? " (timed out)" : "") << "\n--- stdout ---\n"
         << result.out << "\n--- stderr ---\n"
         << result.err << "\n--------------";
  return stream;
}

ProcessResult run_program(const std::vector<std::string>& argv, const CleanEnvironment& env,
                          const RunOptions& options) {
  ignore_sigpipe_once();
  // One deadline covers the exchange and the final wait, so the timeout bounds the whole run.
  const auto deadline = Clock::now() + options.timeout;
  Pipe out = make_pipe();
  Pipe err = make_pipe();
  Pipe in;
  // Given input goes through a pipe whose write end is non-blocking, so feeding never stalls the
  // loop; without input the child reads /dev/null and meets end of file at once.
  if (options.stdin_text) {
    in = make_pipe();
    if (fcntl(in.write.get(), F_SETFL, O_NONBLOCK) != 0) throw_errno("fcntl");
  } else {
    in.read = open_or_throw("/dev/null", O_RDONLY);
  }
  // No descriptor is passed as 3, so the child keeps only 0 to 2.
  const pid_t pid = spawn(argv, env, {in.read.get(), out.write.get(), err.write.get()});
  // The parent closes its copies of the child's ends: an open write end here would keep the output
  // pipes from ever reaching end of file.
  in.read.reset();
  out.write.reset();
  err.write.reset();

  ProcessResult result;
  const std::string_view pending_in =
      options.stdin_text ? std::string_view(*options.stdin_text) : std::string_view();
  // The deadline passed with output still open: the group is killed and that status recorded.
  if (!exchange_io(in.write, pending_in, out.read, err.read, result, deadline)) {
    result.timed_out = true;
    result.status = kill_and_reap(pid);
    return result;
  }
  // Both streams ended; a child that closed them may still be running.
  if (auto status = wait_until(pid, deadline)) {
    // A child that exited in time keeps its own status; otherwise it is killed like one whose
    // output never ended.
    result.status = *status;
  } else {
    result.timed_out = true;
    result.status = kill_and_reap(pid);
  }
  // The failure names the program as argv[0] gave it.
  fail_on_sanitizer_report(argv[0], result.status, result.err);
  return result;
}

std::filesystem::path velka_executable() {
  // A path fixed when the tests are compiled.
  return VELKA_EXECUTABLE;
}

std::vector<std::string> bound_by_file_modes(const std::vector<std::string>& argv) {
  // Only root needs it: setpriv removes the capabilities that let root read and write past file
  // modes from the inherited and bounding sets, so the program meets permission checks as other
  // users do.
  if (::geteuid() != 0) return argv;
  std::vector<std::string> bound = {"/usr/bin/setpriv", "--inh-caps=-dac_override,-dac_read_search",
                                    "--bounding-set=-dac_override,-dac_read_search", "--"};
  bound.insert(bound.end(), argv.begin(), argv.end());
  return bound;
}

ProcessResult run_executable(const std::vector<std::string>& args, const CleanEnvironment& env,
                             const RunOptions& options) {
  // The program comes first, then the test's arguments.
  std::vector<std::string> argv{velka_executable().string()};
  argv.insert(argv.end(), args.begin(), args.end());
  return run_program(argv, env, options);
}

// Output goes to files in this value's own folder, since nothing drains pipes while the process
// runs and a child that filled one would block.
RunningProcess::RunningProcess(const std::vector<std::string>& argv, const CleanEnvironment& env,
                               int passed_fd)
    : program_(argv.empty() ? std::string() : argv[0]) {
  const UniqueFd in = open_or_throw("/dev/null", O_RDONLY);
  const UniqueFd out =
      open_or_throw((output_dir_.path() / "stdout").string(), O_WRONLY | O_CREAT | O_TRUNC);
  const UniqueFd err =
      open_or_throw((output_dir_.path() / "stderr").string(), O_WRONLY | O_CREAT | O_TRUNC);
  // The descriptors close when the constructor ends; by then the child holds its own copies.
  pid_ = spawn(argv, env, {in.get(), out.get(), err.get(), passed_fd});
}

RunningProcess::~RunningProcess() {
  // Once reaped, the process id may belong to someone else: only an unreaped child (and
  // the group it leads) is ours to kill.
  if (!exit_status_) exit_status_ = kill_and_reap(pid_);
  check_for_sanitizer_report();
}

std::optional<ExitStatus> RunningProcess::wait_for_exit(std::chrono::milliseconds timeout) {
  // Once known the status is kept and returned again without waiting; nullopt means the child
  // still ran at the timeout.
  if (!exit_status_) exit_status_ = wait_until(pid_, Clock::now() + timeout);
  if (exit_status_) check_for_sanitizer_report();
  return exit_status_;
}

void RunningProcess::check_for_sanitizer_report() {
  // The check runs once, whichever of wait_for_exit and the destructor reaches it first, and needs
  // exit_status_ set.
  if (checked_) return;
  checked_ = true;
  fail_on_sanitizer_report(program_, *exit_status_, stderr_text());
}

void RunningProcess::terminate() {
  // SIGTERM goes to the child alone, not its group, and nothing is reaped here; wait_for_exit or
  // the destructor does that.
  if (!exit_status_) kill(pid_, SIGTERM);
}

std::string RunningProcess::stdout_text() const {
  // Each call reads the whole file again, so it shows what the child has written so far.
  return read_whole_file(output_dir_.path() / "stdout");
}

std::string RunningProcess::stderr_text() const {
  return read_whole_file(output_dir_.path() / "stderr");
}

std::uint64_t children_peak_memory_bytes() {
  rusage usage{};
  ::getrusage(RUSAGE_CHILDREN, &usage);
  // On Linux ru_maxrss is in kilobytes and covers only children already waited for: the largest of
  // them, not their sum.
  return static_cast<std::uint64_t>(usage.ru_maxrss) * 1024;
}

}  // namespace velka::test
