/*
 * Gives Windows answers to the process tests' questions. These are whether a process has ended,
 * the system's texts for a missing program and a broken pipe, and cached reasons why some tests
 * cannot run here. Two of those reasons are given only under wine. DefaultBrokenPipeAction sets
 * nothing up on Windows.
 */
#include "harness/processes.h"

#include <windows.h>

#include "platform/owned_handle.h"
#include "platform/windows/wide_text.h"

namespace velka::test {
namespace {

// wine's ntdll alone has this export.
bool under_wine() {
  const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
  // The export is looked for in ntdll without loading anything; a missing ntdll also means no
  // wine.
  return ntdll != nullptr && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

std::optional<std::string> under_wine_only(const char* reason) {
  if (!under_wine()) return std::nullopt;
  return std::string(reason);
}

}  // namespace

bool process_gone(platform::ProcessId id) {
  const platform::OwnedHandle process(
      platform::native_of(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id)));
  DWORD code = 0;
  // A process that cannot be opened counts as gone; one that can be opened is gone once its exit
  // code is no longer STILL_ACTIVE.
  return !process ||
         (::GetExitCodeProcess(platform::handle_of(process.get()), &code) && code != STILL_ACTIVE);
}

std::string missing_program_text(const std::filesystem::path& program) {
  // Windows reports a missing file when the folder exists and a missing path when it does not:
  // C:\tools\x.exe with no C:\tools gives path not found.
  return platform::system_error_text(std::filesystem::is_directory(program.parent_path())
                                         ? ERROR_FILE_NOT_FOUND
                                         : ERROR_PATH_NOT_FOUND);
}

std::string broken_pipe_text() {
  // ERROR_NO_DATA is what Windows reports for writing to a pipe whose reading end has closed.
  return platform::system_error_text(ERROR_NO_DATA);
}

const std::optional<std::string>& descriptor_lists_unavailable_reason() {
  static const std::optional<std::string> reason =
      "a Windows process has no descriptor table to list; the handles a child inherits are "
      "tested with the Windows probe (WindowsProcess.*)";
  return reason;
}

const std::optional<std::string>& ended_processes_linger_reason() {
  // Worked out on first call and kept; outside wine it is nullopt.
  static const std::optional<std::string> reason = under_wine_only(
      "wine keeps an ended process that no handle names any more: OpenProcess "
      "still opens it by its id, so it can always be watched");
  return reason;
}

const std::optional<std::string>& closed_input_unseen_reason() {
  static const std::optional<std::string> reason = under_wine_only(
      "under wine a running game that closes its standard input leaves the pipe open until "
      "it ends: the launcher's writes still fill the pipe's buffer");
  return reason;
}

const std::optional<std::string>& signals_unavailable_reason() {
  static const std::optional<std::string> reason =
      "Windows has no signals: every end of a process is an exit code";
  return reason;
}

// Windows has no SIGPIPE to change, so building and ending this do nothing.
DefaultBrokenPipeAction::DefaultBrokenPipeAction() = default;

DefaultBrokenPipeAction::~DefaultBrokenPipeAction() = default;

}  // namespace velka::test
