#include "platform/process.h"

#include <atomic>
#include <vector>

#include "platform/regular_file_write.h"
#include "platform/windows/wide_text.h"
#include "platform/windows_command_line.h"
#include "util/path_text.h"

namespace velka::platform {
namespace {

// The child's input pipe holds this much before a write waits for the child to read.
constexpr DWORD input_pipe_buffer = 64 * 1024;

SECURITY_ATTRIBUTES inheritable() {
  return {sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
}

Result<OwnedHandle> null_device(DWORD access) {
  SECURITY_ATTRIBUTES attributes = inheritable();
  OwnedHandle device(native_of(::CreateFileW(L"NUL", access, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                             &attributes, OPEN_EXISTING, 0, nullptr)));
  if (!device) return Error{last_error_text()};
  return Result<OwnedHandle>(std::move(device));
}

// An inheritable copy of one of the launcher's handles, made for one child; the original
// stays closed to every other child.
Result<OwnedHandle> inheritable_copy(HANDLE handle) {
  HANDLE copy = nullptr;
  if (!::DuplicateHandle(::GetCurrentProcess(), handle, ::GetCurrentProcess(), &copy, 0, TRUE,
                         DUPLICATE_SAME_ACCESS)) {
    return Error{last_error_text()};
  }
  return OwnedHandle(native_of(copy));
}

// The launcher's own standard stream; the null device when it has none (a program started
// without a console).
Result<OwnedHandle> launcher_stream(DWORD which, DWORD access) {
  HANDLE own = ::GetStdHandle(which);
  if (own == nullptr || own == INVALID_HANDLE_VALUE) return null_device(access);
  return inheritable_copy(own);
}

Result<OwnedHandle> output_stream(const SpawnRequest& request, DWORD which,
                                  const OutputFile* file) {
  if (request.shares_output) return launcher_stream(which, GENERIC_WRITE);
  if (file == nullptr) return null_device(GENERIC_WRITE);
  return inheritable_copy(handle_of(file->handle()));
}

// A pipe for the child's standard input. Anonymous pipes cannot be written with a time
// limit, so it is a named pipe of this process alone: the launcher's end writes
// asynchronously (overlapped) and is not inheritable; the child's end reads as usual.
struct InputPipe {
  OwnedHandle reader;
  OwnedHandle writer;
};

Result<InputPipe> open_input_pipe() {
  static std::atomic<unsigned> pipes_made{0};
  const std::wstring name =
      L"\\\\.\\pipe\\velka-input-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
      std::to_wstring(pipes_made++) + L"-" + std::to_wstring(::GetTickCount64());
  InputPipe pipe;
  pipe.writer.reset(native_of(::CreateNamedPipeW(
      name.c_str(), PIPE_ACCESS_OUTBOUND | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
      PIPE_TYPE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1, input_pipe_buffer, 0, 0,
      nullptr)));
  if (!pipe.writer) return Error{last_error_text()};
  SECURITY_ATTRIBUTES attributes = inheritable();
  pipe.reader.reset(native_of(::CreateFileW(name.c_str(), GENERIC_READ, 0, &attributes,
                                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)));
  if (!pipe.reader) return Error{last_error_text()};
  return pipe;
}

// The three standard handles, the only ones the child inherits.
struct ChildStreams {
  OwnedHandle input;
  OwnedHandle output;
  OwnedHandle error;
};

Result<ChildStreams> child_streams(const SpawnRequest& request, OwnedHandle pipe_reader) {
  ChildStreams streams;
  if (pipe_reader) {
    streams.input = std::move(pipe_reader);
  } else {
    Result<OwnedHandle> input = null_device(GENERIC_READ);
    if (!input) return input.failure();
    streams.input = std::move(*input);
  }
  Result<OwnedHandle> output = output_stream(request, STD_OUTPUT_HANDLE, request.stdout_file);
  if (!output) return output.failure();
  Result<OwnedHandle> error = output_stream(request, STD_ERROR_HANDLE, request.stderr_file);
  if (!error) return error.failure();
  streams.output = std::move(*output);
  streams.error = std::move(*error);
  return streams;
}

// The attribute that limits what a child inherits to the handles listed.
class InheritedHandleList {
 public:
  explicit InheritedHandleList(const ChildStreams& streams)
      : handles_{handle_of(streams.input.get()), handle_of(streams.output.get()),
                 handle_of(streams.error.get())} {
    SIZE_T size = 0;
    ::InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    storage_.resize(size);
    auto* list = attributes();
    ready_ = ::InitializeProcThreadAttributeList(list, 1, 0, &size) &&
             ::UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handles_,
                                         sizeof handles_, nullptr, nullptr);
  }
  ~InheritedHandleList() {
    if (!storage_.empty()) ::DeleteProcThreadAttributeList(attributes());
  }
  InheritedHandleList(const InheritedHandleList&) = delete;
  InheritedHandleList& operator=(const InheritedHandleList&) = delete;

  bool ready() const { return ready_; }
  LPPROC_THREAD_ATTRIBUTE_LIST attributes() {
    return reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage_.data());
  }

 private:
  HANDLE handles_[3];
  std::vector<std::byte> storage_;
  bool ready_ = false;
};

// Writes to the overlapped pipe, waiting for the child to read for `limit` at most.
Status write_pipe(HANDLE pipe, std::string_view bytes, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  const std::size_t total = bytes.size();
  const OwnedHandle event(native_of(::CreateEventW(nullptr, TRUE, FALSE, nullptr)));
  if (!event) return Error{last_error_text()};
  while (!bytes.empty()) {
    OVERLAPPED overlapped{};
    overlapped.hEvent = handle_of(event.get());
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1U << 20));
    DWORD written = 0;
    if (!::WriteFile(pipe, bytes.data(), chunk, nullptr, &overlapped) &&
        ::GetLastError() != ERROR_IO_PENDING) {
      return Error{last_error_text()};
    }
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    const DWORD waited = ::WaitForSingleObject(
        overlapped.hEvent, static_cast<DWORD>(std::max<long long>(left.count(), 0)));
    if (waited == WAIT_TIMEOUT) {
      ::CancelIoEx(pipe, &overlapped);
      ::GetOverlappedResult(pipe, &overlapped, &written, TRUE);  // what went before the cancel
      return fail("timed out after {} ms with {} of {} bytes written", limit.count(),
                  total - bytes.size() + written, total);
    }
    if (!::GetOverlappedResult(pipe, &overlapped, &written, TRUE)) return Error{last_error_text()};
    if (written == 0) return Error{"failed to write whole buffer"};
    bytes.remove_prefix(written);
  }
  return {};
}

ExitStatus exit_status_of(HANDLE process) {
  DWORD code = 0;
  ::GetExitCodeProcess(process, &code);
  return ExitStatus{.exit_code = static_cast<int>(code), .signal = 0};
}

}  // namespace

// A code with the high bit set is an NTSTATUS (0xC0000005 is an access violation), read in
// hexadecimal.
std::string exit_status_text(const ExitStatus& status) {
  if (status.signal != 0) return fmt::format("signal: {}", status.signal);
  if (status.exit_code < 0) {
    return fmt::format("exit code: {:#x}", static_cast<std::uint32_t>(status.exit_code));
  }
  return fmt::format("exit code: {}", status.exit_code);
}

Result<OutputFile> OutputFile::create(const std::filesystem::path& path) {
  Result<OwnedHandle> file = open_regular_to_write(path, {.truncate = true});
  if (!file) return Error{file.error()};
  return OutputFile(std::move(*file));
}

Status ChildProcess::write_input(std::string_view bytes, std::chrono::milliseconds limit) {
  return write_pipe(handle_of(input_pipe_.get()), bytes, limit);
}

Result<ExitStatus> ChildProcess::wait() {
  if (exit_status_) return *exit_status_;
  if (::WaitForSingleObject(handle_of(process_.get()), INFINITE) != WAIT_OBJECT_0) {
    return Error{last_error_text()};
  }
  exit_status_ = exit_status_of(handle_of(process_.get()));
  return *exit_status_;
}

Result<std::optional<ExitStatus>> ChildProcess::try_wait() {
  if (exit_status_) return exit_status_;
  const DWORD waited = ::WaitForSingleObject(handle_of(process_.get()), 0);
  if (waited == WAIT_TIMEOUT) return std::optional<ExitStatus>();
  if (waited != WAIT_OBJECT_0) return Error{last_error_text()};
  exit_status_ = exit_status_of(handle_of(process_.get()));
  return exit_status_;
}

// The process handle keeps the id from being reused, so no other process can be ended.
Status ChildProcess::terminate() {
  if (exit_status_ || !process_) return {};
  HANDLE process = handle_of(process_.get());
  if (::TerminateProcess(process, 1)) return {};
  const DWORD error = ::GetLastError();
  if (::WaitForSingleObject(process, 0) == WAIT_OBJECT_0) return {};  // it had ended already
  return Error{system_error_text(error)};
}

Result<ChildProcess> spawn_process(const SpawnRequest& request) {
  InputPipe pipe;
  if (request.stdin_pipe) {
    Result<InputPipe> opened = open_input_pipe();
    if (!opened) return opened.failure();
    pipe = std::move(*opened);
  }
  Result<ChildStreams> streams = child_streams(request, std::move(pipe.reader));
  if (!streams) return streams.failure();
  InheritedHandleList inherited(*streams);
  if (!inherited.ready()) return Error{last_error_text()};

  STARTUPINFOEXW startup{};
  startup.StartupInfo.cb = sizeof startup;
  startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  startup.StartupInfo.hStdInput = handle_of(streams->input.get());
  startup.StartupInfo.hStdOutput = handle_of(streams->output.get());
  startup.StartupInfo.hStdError = handle_of(streams->error.get());
  startup.lpAttributeList = inherited.attributes();
  std::wstring command_line =
      to_wide(windows_command_line(path_utf8(request.program), request.args));
  PROCESS_INFORMATION started{};
  const DWORD window_flags = request.plain_start ? 0 : CREATE_NO_WINDOW;
  const DWORD flags = window_flags | EXTENDED_STARTUPINFO_PRESENT | CREATE_UNICODE_ENVIRONMENT;
  if (!::CreateProcessW(request.program.c_str(), command_line.data(), nullptr, nullptr, TRUE, flags,
                        nullptr, request.working_dir ? request.working_dir->c_str() : nullptr,
                        &startup.StartupInfo, &started)) {
    return Error{last_error_text()};
  }
  ::CloseHandle(started.hThread);
  // wine runs a Linux program it is asked to start as a process outside Windows and hands
  // out no handle to it (nor an id). Kept, the missing handle would read as the launcher's
  // own pseudo handle: every wait would wait for the launcher itself and never end.
  if (started.hProcess == nullptr) return Error{"not a Windows program: it cannot be waited for"};
  return ChildProcess(started.dwProcessId, OwnedHandle(native_of(started.hProcess)),
                      std::move(pipe.writer));
}

Result<ProcessEndWatch> ProcessEndWatch::open(ProcessId id) {
  OwnedHandle process(native_of(::OpenProcess(SYNCHRONIZE, FALSE, id)));
  if (!process) return Error{last_error_text()};
  return ProcessEndWatch(std::move(process));
}

Result<bool> ProcessEndWatch::wait_for_end(std::chrono::milliseconds timeout) const {
  const DWORD waited =
      ::WaitForSingleObject(handle_of(process_.get()), static_cast<DWORD>(timeout.count()));
  if (waited == WAIT_OBJECT_0) return true;
  if (waited == WAIT_TIMEOUT) return false;
  return Error{last_error_text()};
}

}  // namespace velka::platform
