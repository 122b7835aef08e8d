#include "platform/process.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

#include "platform/linux/owned_descriptor.h"
#include "platform/regular_file_write.h"

extern char** environ;

namespace velka::platform {
namespace {

std::string os_error_text(int code) {
  return std::error_code(code, std::generic_category()).message();
}

// The standard streams, the working folder and the closing of every other descriptor, as
// the child applies them between fork and exec.
class FileActions {
 public:
  FileActions() { ::posix_spawn_file_actions_init(&actions_); }
  ~FileActions() { ::posix_spawn_file_actions_destroy(&actions_); }
  FileActions(const FileActions&) = delete;
  FileActions& operator=(const FileActions&) = delete;

  int null_device(int target, int flags) {
    return ::posix_spawn_file_actions_addopen(&actions_, target, "/dev/null", flags, 0);
  }
  int input(int pipe_reader) {
    if (pipe_reader < 0) return null_device(STDIN_FILENO, O_RDONLY);
    return ::posix_spawn_file_actions_adddup2(&actions_, pipe_reader, STDIN_FILENO);
  }
  int output(int target, const OutputFile* file) {
    if (file == nullptr) return null_device(target, O_WRONLY);
    return ::posix_spawn_file_actions_adddup2(&actions_, static_cast<int>(file->handle()), target);
  }
  int change_folder(const std::filesystem::path& folder) {
    return ::posix_spawn_file_actions_addchdir_np(&actions_, folder.c_str());
  }
  // Covers descriptors that another thread opened without O_CLOEXEC.
  int close_the_rest() { return ::posix_spawn_file_actions_addclosefrom_np(&actions_, 3); }

  const posix_spawn_file_actions_t* get() const { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_;
};

// The launcher ignores SIGPIPE, and an ignored signal would stay ignored across exec.
class SpawnAttributes {
 public:
  SpawnAttributes() { ::posix_spawnattr_init(&attributes_); }
  ~SpawnAttributes() { ::posix_spawnattr_destroy(&attributes_); }
  SpawnAttributes(const SpawnAttributes&) = delete;
  SpawnAttributes& operator=(const SpawnAttributes&) = delete;

  int default_signals() {
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigset_t unblocked;
    sigemptyset(&unblocked);
    if (const int error = ::posix_spawnattr_setsigdefault(&attributes_, &defaults)) return error;
    if (const int error = ::posix_spawnattr_setsigmask(&attributes_, &unblocked)) return error;
    return ::posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  }

  const posix_spawnattr_t* get() const { return &attributes_; }

 private:
  posix_spawnattr_t attributes_;
};

int prepare(const SpawnRequest& request, int pipe_reader, FileActions& actions,
            SpawnAttributes& attributes) {
  if (const int error = actions.input(pipe_reader)) return error;
  if (!request.shares_output) {
    if (const int error = actions.output(STDOUT_FILENO, request.stdout_file)) return error;
    if (const int error = actions.output(STDERR_FILENO, request.stderr_file)) return error;
  }
  if (request.working_dir) {
    if (const int error = actions.change_folder(*request.working_dir)) return error;
  }
  if (const int error = actions.close_the_rest()) return error;
  return attributes.default_signals();
}

std::vector<char*> argument_vector(const std::string& program,
                                   const std::vector<std::string>& args) {
  std::vector<char*> argv;
  argv.reserve(args.size() + 2);
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  return argv;
}

ExitStatus decode(int status) {
  if (WIFSIGNALED(status)) return ExitStatus{.exit_code = -1, .signal = WTERMSIG(status)};
  return ExitStatus{.exit_code = WEXITSTATUS(status), .signal = 0};
}

// Both ends of a new pipe, closed on exec; the child gets the reading end only as its
// standard input.
struct Pipe {
  OwnedDescriptor reader;
  OwnedDescriptor writer;
};

// The writing end does not block, so a child that never reads cannot hold the launcher; the
// reading end, the child's own, stays as children expect it.
Result<Pipe> open_pipe() {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return Error{os_error_text(errno)};
  Pipe pipe{OwnedDescriptor(ends[0]), OwnedDescriptor(ends[1])};
  const int flags = ::fcntl(pipe.writer.get(), F_GETFL);
  if (flags < 0 || ::fcntl(pipe.writer.get(), F_SETFL, flags | O_NONBLOCK) != 0) {
    return Error{os_error_text(errno)};
  }
  return pipe;
}

// Waits until the pipe has room or the deadline has passed; whether there is room. An error
// or a closed reading end also counts as room: the next write reports it.
bool wait_for_room(int descriptor, std::chrono::steady_clock::time_point deadline) {
  while (true) {
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd watched{.fd = descriptor, .events = POLLOUT, .revents = 0};
    const int ready = ::poll(&watched, 1, static_cast<int>(left.count()));
    if (ready > 0) return true;
    if (ready < 0 && errno != EINTR) return true;
  }
}

// Holds SIGPIPE back on this thread while a pipe is written, and takes away the one that a
// write to a closed pipe raises, so the write reports EPIPE whatever the process's signal
// set-up is.
class BrokenPipeSignalHeld {
 public:
  BrokenPipeSignalHeld() {
    sigemptyset(&sigpipe_);
    sigaddset(&sigpipe_, SIGPIPE);
    sigset_t pending;
    sigemptyset(&pending);
    ::sigpending(&pending);
    was_pending_ = sigismember(&pending, SIGPIPE) == 1;
    ::pthread_sigmask(SIG_BLOCK, &sigpipe_, &previous_mask_);
  }
  ~BrokenPipeSignalHeld() { ::pthread_sigmask(SIG_SETMASK, &previous_mask_, nullptr); }
  BrokenPipeSignalHeld(const BrokenPipeSignalHeld&) = delete;
  BrokenPipeSignalHeld& operator=(const BrokenPipeSignalHeld&) = delete;

  void discard_raised() {
    if (was_pending_) return;
    const timespec no_wait{};
    while (::sigtimedwait(&sigpipe_, nullptr, &no_wait) < 0 && errno == EINTR) {
    }
  }

 private:
  sigset_t sigpipe_;
  sigset_t previous_mask_;
  bool was_pending_ = false;
};

}  // namespace

std::string exit_status_text(const ExitStatus& status) {
  if (status.signal != 0) return fmt::format("signal: {}", status.signal);
  return fmt::format("exit code: {}", status.exit_code);
}

Result<OutputFile> OutputFile::create(const std::filesystem::path& path) {
  Result<OwnedHandle> file = open_regular_to_write(path, {.truncate = true});
  if (!file) return Error{file.error()};
  return OutputFile(std::move(*file));
}

Status ChildProcess::write_input(std::string_view bytes, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  const std::size_t total = bytes.size();
  const int pipe = static_cast<int>(input_pipe_.get());
  BrokenPipeSignalHeld held;
  while (!bytes.empty()) {
    const ssize_t written = ::write(pipe, bytes.data(), bytes.size());
    if (written < 0) {
      const int error = errno;
      if (error == EINTR) continue;
      if (error == EAGAIN) {
        if (wait_for_room(pipe, deadline)) continue;
        return fail("timed out after {} ms with {} of {} bytes written", limit.count(),
                    total - bytes.size(), total);
      }
      if (error == EPIPE) held.discard_raised();
      return Error{os_error_text(error)};
    }
    if (written == 0) return Error{"failed to write whole buffer"};
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return {};
}

Result<ExitStatus> ChildProcess::wait() {
  if (exit_status_) return *exit_status_;
  int status = 0;
  while (::waitpid(static_cast<pid_t>(id_), &status, 0) < 0) {
    if (errno != EINTR) return Error{os_error_text(errno)};
  }
  exit_status_ = decode(status);
  return *exit_status_;
}

Result<std::optional<ExitStatus>> ChildProcess::try_wait() {
  if (exit_status_) return exit_status_;
  int status = 0;
  const pid_t ended = ::waitpid(static_cast<pid_t>(id_), &status, WNOHANG);
  if (ended < 0) return Error{os_error_text(errno)};
  if (ended == 0) return std::optional<ExitStatus>();
  exit_status_ = decode(status);
  return exit_status_;
}

// Until it has been waited for, the child's id cannot be reused, so the signal cannot reach
// another process.
Status ChildProcess::terminate() {
  if (exit_status_ || id_ == 0) return {};
  if (::kill(static_cast<pid_t>(id_), SIGKILL) != 0) return Error{os_error_text(errno)};
  return {};
}

Result<ChildProcess> spawn_process(const SpawnRequest& request) {
  Pipe input;
  if (request.stdin_pipe) {
    Result<Pipe> opened = open_pipe();
    if (!opened) return Error{opened.error()};
    input = std::move(*opened);
  }
  FileActions actions;
  SpawnAttributes attributes;
  if (const int error = prepare(request, input.reader.get(), actions, attributes)) {
    return Error{os_error_text(error)};
  }
  const std::string program = request.program.string();
  std::vector<char*> argv = argument_vector(program, request.args);
  pid_t pid = -1;
  const int error =
      ::posix_spawn(&pid, program.c_str(), actions.get(), attributes.get(), argv.data(), environ);
  if (error != 0) return Error{os_error_text(error)};
  return ChildProcess(static_cast<ProcessId>(pid), OwnedHandle(),
                      OwnedHandle(input.writer.release()));
}

Result<ProcessEndWatch> ProcessEndWatch::open(ProcessId id) {
  // glibc 2.36 declares pidfd_open without C linkage, so the system call is made directly.
  const int descriptor = static_cast<int>(::syscall(SYS_pidfd_open, static_cast<pid_t>(id), 0));
  if (descriptor < 0) return Error{os_error_text(errno)};
  return ProcessEndWatch(OwnedHandle(descriptor));
}

// A process descriptor becomes readable when the process ends, whether or not anyone has
// collected its status yet.
Result<bool> ProcessEndWatch::wait_for_end(std::chrono::milliseconds timeout) const {
  pollfd watched{.fd = static_cast<int>(process_.get()), .events = POLLIN, .revents = 0};
  const int ready = ::poll(&watched, 1, static_cast<int>(timeout.count()));
  if (ready < 0) {
    if (errno == EINTR) return false;
    return Error{os_error_text(errno)};
  }
  return ready > 0;
}

}  // namespace velka::platform
