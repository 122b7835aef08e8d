#include "platform/process_start.h"

#include <cstdio>

#include "platform/windows/wide_text.h"

namespace velka::platform {
namespace {

bool has_handle(DWORD which) {
  HANDLE handle = ::GetStdHandle(which);
  return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

}  // namespace

void keep_broken_pipes_non_fatal() {}

// The C library's streams were set up at start without a console; they are opened on it
// again so that printing reaches it. Streams that were redirected stay as they are.
void attach_parent_console() {
  if (has_handle(STD_OUTPUT_HANDLE)) return;
  const bool had_error_stream = has_handle(STD_ERROR_HANDLE);
  if (!::AttachConsole(ATTACH_PARENT_PROCESS)) return;
  std::FILE* reopened = nullptr;
  ::freopen_s(&reopened, "CONOUT$", "w", stdout);
  if (!had_error_stream) ::freopen_s(&reopened, "CONOUT$", "w", stderr);
}

}  // namespace velka::platform
