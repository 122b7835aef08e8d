#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "util/result.h"

namespace velka::platform {

// A file opened for a child's output, closed when this value goes away. No child inherits
// it except as a standard stream it was given to.
class OutputFile {
 public:
  // Creates the file or truncates it; the error is the system's text alone.
  static Result<OutputFile> create(const std::filesystem::path& path);

  OutputFile(OutputFile&& other) noexcept;
  OutputFile& operator=(OutputFile&& other) noexcept;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile();

  int descriptor() const { return descriptor_; }

 private:
  explicit OutputFile(int descriptor) : descriptor_(descriptor) {}
  int descriptor_ = -1;
};

// What a child is started with: the launcher's environment, its standard input on the null
// device, and no descriptor of the launcher beyond the standard streams given here.
struct SpawnRequest {
  std::filesystem::path program = {};  // run as given: never looked up in PATH, never via a shell
  std::vector<std::string> args = {};  // after the program's own name, passed as they are
  std::optional<std::filesystem::path> working_dir = {};  // the launcher's own when none
  const OutputFile* stdout_file = nullptr;                // the null device when none
  const OutputFile* stderr_file = nullptr;  // the null device when none; may be stdout's file
  bool shares_output = false;  // the launcher's own stdout and stderr; the files above unused
};

// How a child ended.
struct ExitStatus {
  int exit_code = -1;  // -1 when a signal ended it
  int signal = 0;      // 0 when it exited
  bool operator==(const ExitStatus&) const = default;
};

// A started child, waited for only through this value. Dropping it without waiting leaves
// the child running on its own.
class ChildProcess {
 public:
  ChildProcess(ChildProcess&& other) noexcept;
  ChildProcess& operator=(ChildProcess&& other) noexcept;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess() = default;

  pid_t id() const { return pid_; }

  // Blocks until it has ended; later calls give the same status.
  Result<ExitStatus> wait();
  // Its status once it has ended; none while it runs.
  Result<std::optional<ExitStatus>> try_wait();
  // Ends it at once (SIGKILL). Nothing to do once it has been waited for.
  Status terminate();

 private:
  friend Result<ChildProcess> spawn_process(const SpawnRequest& request);
  explicit ChildProcess(pid_t pid) : pid_(pid) {}

  pid_t pid_ = -1;
  std::optional<ExitStatus> exit_status_;
};

// Starts the program; the error is the system's text alone (for example a missing or
// non-executable program).
Result<ChildProcess> spawn_process(const SpawnRequest& request);

}  // namespace velka::platform
