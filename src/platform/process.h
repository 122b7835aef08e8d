#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/owned_handle.h"
#include "util/result.h"

namespace velka::platform {

// A process's id on this machine.
using ProcessId = std::uint32_t;

// A file opened for a child's output, closed when this value goes away. No child inherits
// it except as a standard stream it was given to.
class OutputFile {
 public:
  // Creates the regular file or truncates it, never waiting on what stands at its name: a
  // pipe, a device or a socket there is refused. The error's text does not name the file.
  static Result<OutputFile> create(const std::filesystem::path& path);

  OwnedHandle::Native handle() const { return file_.get(); }

 private:
  explicit OutputFile(OwnedHandle file) : file_(std::move(file)) {}
  OwnedHandle file_;
};

// What a child is started with: the launcher's environment, its standard input on the null
// device or a new pipe, and no descriptor of the launcher beyond the standard streams given
// here. On Windows it gets no console window of its own (CREATE_NO_WINDOW) unless it is a
// plain start, and its command line is quoted so that it reads back every argument exactly.
struct SpawnRequest {
  std::filesystem::path program = {};  // run as given: never looked up in PATH, never via a shell
  std::vector<std::string> args = {};  // after the program's own name, passed as they are
  std::optional<std::filesystem::path> working_dir = {};  // the launcher's own when none
  const OutputFile* stdout_file = nullptr;                // the null device when none
  const OutputFile* stderr_file = nullptr;  // the null device when none; may be stdout's file
  bool shares_output = false;  // the launcher's own stdout and stderr; the files above unused
  bool stdin_pipe = false;     // standard input from a pipe whose writing end the child value
                               // keeps; closing that end ends the child's input. Writes to it
                               // never block for longer than `write_input`'s limit
  bool plain_start = false;    // on Windows, without CREATE_NO_WINDOW: a program that shows
                               // windows of its own, as a shell starts it
};

// How a child ended. Windows has no signals: every end there is an exit code, all 32 bits of
// it (a crash gives a status such as 0xC0000005).
struct ExitStatus {
  int exit_code = -1;  // -1 when a signal ended it
  int signal = 0;      // 0 when it exited
  bool operator==(const ExitStatus&) const = default;
};

// "exit code: N" for a child that exited, "signal: N" for one that a signal ended; on Windows
// a code with the high bit set is written in hexadecimal ("exit code: 0xc0000005").
std::string exit_status_text(const ExitStatus& status);

// A started child, waited for only through this value. Dropping it without waiting leaves
// the child running on its own; its input pipe, if it has one, is closed.
class ChildProcess {
 public:
  ChildProcess(ChildProcess&& other) noexcept
      : id_(std::exchange(other.id_, 0)),
        process_(std::move(other.process_)),
        input_pipe_(std::move(other.input_pipe_)),
        exit_status_(std::exchange(other.exit_status_, {})) {}
  ChildProcess& operator=(ChildProcess&& other) noexcept {
    if (this != &other) {
      id_ = std::exchange(other.id_, 0);
      process_ = std::move(other.process_);
      input_pipe_ = std::move(other.input_pipe_);
      exit_status_ = std::exchange(other.exit_status_, {});
    }
    return *this;
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess() = default;

  ProcessId id() const { return id_; }

  // Whether it was started with `stdin_pipe`.
  bool has_input_pipe() const { return static_cast<bool>(input_pipe_); }
  // Writes all of `bytes` to its input pipe, retrying interrupted writes and waiting while
  // the pipe is full, for `limit` at most. A child that has ended or closed its input gives
  // the system's error ("Broken pipe"), never a SIGPIPE; a write that makes no progress
  // gives "failed to write whole buffer"; a child that has not taken it all within the limit
  // gives "timed out after {} ms with {} of {} bytes written". What was written stays
  // written.
  Status write_input(std::string_view bytes, std::chrono::milliseconds limit);

  // Blocks until it has ended; later calls give the same status.
  Result<ExitStatus> wait();
  // Its status once it has ended; none while it runs.
  Result<std::optional<ExitStatus>> try_wait();
  // Ends it at once (SIGKILL; TerminateProcess on Windows). Nothing to do once it has been
  // waited for.
  Status terminate();

 private:
  friend Result<ChildProcess> spawn_process(const SpawnRequest& request);
  ChildProcess(ProcessId id, OwnedHandle process, OwnedHandle input_pipe)
      : id_(id), process_(std::move(process)), input_pipe_(std::move(input_pipe)) {}

  ProcessId id_ = 0;
  OwnedHandle process_;     // the process itself where the system hands one out (Windows)
  OwnedHandle input_pipe_;  // writing end of the child's standard input, if any
  std::optional<ExitStatus> exit_status_;
};

// Starts the program; the error is the system's text alone (for example a missing or
// non-executable program).
Result<ChildProcess> spawn_process(const SpawnRequest& request);

// Watches a process of this launcher for its end without collecting its status, so the
// value that owns the child still sees how it ended. Another thread may watch while the
// owner polls.
class ProcessEndWatch {
 public:
  // Fails with the system's text when the process is gone or was already collected.
  static Result<ProcessEndWatch> open(ProcessId id);

  // True once the process has ended; false when it still runs after `timeout`.
  Result<bool> wait_for_end(std::chrono::milliseconds timeout) const;

 private:
  explicit ProcessEndWatch(OwnedHandle process) : process_(std::move(process)) {}
  OwnedHandle process_;  // a pidfd on Linux, a process handle on Windows
};

}  // namespace velka::platform
