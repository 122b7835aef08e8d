/*
 * Linux answers for the process tests: every reason getter returns one empty optional, error texts
 * come from strerror, and DefaultBrokenPipeAction sets SIGPIPE to its default action, putting back
 * the former handler at its end.
 */
#include "harness/processes.h"

#include <signal.h>

#include <cerrno>
#include <csignal>
#include <cstring>

namespace velka::test {
namespace {

// Linux has all that the process tests look for.
const std::optional<std::string>& nothing_missing() {
  static const std::optional<std::string> none;
  return none;
}

}  // namespace

// Signal 0 sends nothing and only checks the id; kill fails when no process has it, and a child
// keeps its id until reaped.
bool process_gone(platform::ProcessId id) {
  return ::kill(static_cast<pid_t>(id), 0) != 0;
}

std::string missing_program_text(const std::filesystem::path&) {
  return std::strerror(ENOENT);
}

std::string broken_pipe_text() {
  return std::strerror(EPIPE);
}

const std::optional<std::string>& descriptor_lists_unavailable_reason() {
  return nothing_missing();
}

const std::optional<std::string>& ended_processes_linger_reason() {
  return nothing_missing();
}

const std::optional<std::string>& closed_input_unseen_reason() {
  return nothing_missing();
}

const std::optional<std::string>& signals_unavailable_reason() {
  return nothing_missing();
}

DefaultBrokenPipeAction::DefaultBrokenPipeAction() : previous_(std::signal(SIGPIPE, SIG_DFL)) {}

DefaultBrokenPipeAction::~DefaultBrokenPipeAction() {
  std::signal(SIGPIPE, previous_);
}

}  // namespace velka::test
