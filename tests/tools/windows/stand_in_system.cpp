#include "tools/stand_in_system.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <thread>

namespace velka::stand_in {
namespace {

HANDLE input_handle() {
  return ::GetStdHandle(STD_INPUT_HANDLE);
}

HANDLE record_handle(std::intptr_t value) {
  return reinterpret_cast<HANDLE>(value);
}

// How often a wait for input looks at the pipe: an anonymous or named pipe's reading end
// has no wait of its own with a time limit.
constexpr std::chrono::milliseconds input_check_interval{5};

}  // namespace

std::uint32_t own_process_id() {
  return ::GetCurrentProcessId();
}

void write_standard_streams_unchanged() {
  ::_setmode(::_fileno(stdout), _O_BINARY);
  ::_setmode(::_fileno(stderr), _O_BINARY);
}

std::string inherited_descriptors() {
  return " unknown";
}

bool input_is_pipe() {
  return ::GetFileType(input_handle()) == FILE_TYPE_PIPE;
}

Record::Record(const std::filesystem::path& file)
    : file_(reinterpret_cast<std::intptr_t>(::CreateFileW(
          file.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
          nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr))) {}

Record::~Record() {
  if (file_ >= 0) ::CloseHandle(record_handle(file_));
}

void Record::line(const std::string& text) const {
  const std::string whole = text + "\n";
  DWORD written = 0;
  if (file_ >= 0) {
    ::WriteFile(record_handle(file_), whole.data(), static_cast<DWORD>(whole.size()), &written,
                nullptr);
  }
}

std::optional<std::string> Input::read(std::chrono::milliseconds wait) {
  const auto deadline = std::chrono::steady_clock::now() + wait;
  if (input_is_pipe()) {
    DWORD available = 0;
    while (::PeekNamedPipe(input_handle(), nullptr, 0, nullptr, &available, nullptr) &&
           available == 0) {
      if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
      std::this_thread::sleep_for(input_check_interval);
    }
  }
  char chunk[4096];
  DWORD count = 0;
  if (!::ReadFile(input_handle(), chunk, sizeof chunk, &count, nullptr)) return std::string();
  return std::string(chunk, count);
}

void Input::close() {
  ::CloseHandle(input_handle());
  ::SetStdHandle(STD_INPUT_HANDLE, nullptr);
}

}  // namespace velka::stand_in
