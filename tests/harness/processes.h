#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/process.h"

namespace velka::test {

// What a test of started processes needs of the system, on either system.

// Whether no process has the id `id` any more: it has ended and been collected (Linux), or
// it has ended and no handle to it is left (Windows).
bool process_gone(platform::ProcessId id);

// The system's text for a start of `program`, which is not there, as the launcher passes it
// on: ENOENT's text on Linux; on Windows the text for a missing file, or for a missing path
// when the program's folder is missing too.
std::string missing_program_text(const std::filesystem::path& program);

// The system's text for a write to a pipe whose reader has closed it or ended.
std::string broken_pipe_text();

// Why a child's inherited descriptors cannot be listed here (a Windows process has no
// descriptor table: the handles a child inherits are tested with the Windows probe, in the
// Windows platform layer's process tests); none on Linux.
const std::optional<std::string>& descriptor_lists_unavailable_reason();

// Why an ended process that no handle names any more can still be opened by its id here
// (wine keeps it), so that no ended process is one that cannot be watched; none elsewhere.
const std::optional<std::string>& ended_processes_linger_reason();

// Why a reader that closes its end of a pipe while it runs is not seen by the writer here
// (under wine the pipe stays open until the reader's process ends); none elsewhere.
const std::optional<std::string>& closed_input_unseen_reason();

// Why a process cannot be ended by a signal here (Windows has no signals: every end is an
// exit code); none on Linux.
const std::optional<std::string>& signals_unavailable_reason();

// While it lives, a write to a pipe whose reader is gone would end this process, as by
// default: SIGPIPE's default action on Linux. Windows has no such signal: a write there
// only fails.
class DefaultBrokenPipeAction {
 public:
  DefaultBrokenPipeAction();
  DefaultBrokenPipeAction(const DefaultBrokenPipeAction&) = delete;
  DefaultBrokenPipeAction& operator=(const DefaultBrokenPipeAction&) = delete;
  ~DefaultBrokenPipeAction();

 private:
  void (*previous_)(int) = nullptr;
};

}  // namespace velka::test
