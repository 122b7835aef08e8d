#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/owned_descriptor.h"
#include "util/result.h"

namespace velka::platform {

// A file opened for a child's output, closed when this value goes away. No child inherits
// it except as a standard stream it was given to.
class OutputFile {
 public:
  // Creates the file or truncates it; the error is the system's text alone.
  static Result<OutputFile> create(const std::filesystem::path& path);

  int descriptor() const { return descriptor_.get(); }

 private:
  explicit OutputFile(int descriptor) : descriptor_(descriptor) {}
  OwnedDescriptor descriptor_;
};

// What a child is started with: the launcher's environment, its standard input on the null
// device or a new pipe, and no descriptor of the launcher beyond the standard streams given
// here.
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
};

// How a child ended.
struct ExitStatus {
  int exit_code = -1;  // -1 when a signal ended it
  int signal = 0;      // 0 when it exited
  bool operator==(const ExitStatus&) const = default;
};

// "exit code: N" for a child that exited, "signal: N" for one that a signal ended.
std::string exit_status_text(const ExitStatus& status);

// A started child, waited for only through this value. Dropping it without waiting leaves
// the child running on its own; its input pipe, if it has one, is closed.
class ChildProcess {
 public:
  ChildProcess(ChildProcess&& other) noexcept;
  ChildProcess& operator=(ChildProcess&& other) noexcept;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess() = default;

  pid_t id() const { return pid_; }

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
  // Ends it at once (SIGKILL). Nothing to do once it has been waited for.
  Status terminate();

 private:
  friend Result<ChildProcess> spawn_process(const SpawnRequest& request);
  ChildProcess(pid_t pid, OwnedDescriptor input_pipe)
      : pid_(pid), input_pipe_(std::move(input_pipe)) {}

  pid_t pid_ = -1;
  OwnedDescriptor input_pipe_;  // writing end of the child's standard input, if any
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
  static Result<ProcessEndWatch> open(pid_t pid);

  // True once the process has ended; false when it still runs after `timeout`.
  Result<bool> wait_for_end(std::chrono::milliseconds timeout) const;

 private:
  explicit ProcessEndWatch(int descriptor) : descriptor_(descriptor) {}
  OwnedDescriptor descriptor_;
};

}  // namespace velka::platform
