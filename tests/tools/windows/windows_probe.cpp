// A Windows program that the Windows platform tests start as a child, standing in for the
// game. Its first argument chooses what it does:
//   args ...         writes every further argument, as the system splits its command line,
//                    to standard output as UTF-8, each followed by a zero byte
//   handle N         writes "open" or "closed": whether the handle value N is open in it
//   handoff FOLDER   creates FOLDER\ready, reads its input until a line "show", creates
//                    FOLDER\shown, then reads on until its input ends, and exits with 0
//   exit CODE        exits with the hexadecimal CODE
//   ignore-input     never reads its input and waits until it is ended
//   hold FILE FOLDER opens FILE sharing nothing, as a backup or a scan holds a file, creates
//                    FOLDER\held, and keeps FILE open until FOLDER\release exists
//   FOLDER           an existing folder alone, as a file manager is given one: creates
//                    FOLDER\shown
// Started as the runtime's javaw.exe with -Dvkclient.preload=FOLDER among the game's
// arguments, it plays the hand-off as in `handoff`, but ends with 0 once shown, as a game
// closed at once.

#include <windows.h>
// windows.h first: shellapi.h builds on its types.
#include <shellapi.h>

#include <cstdint>
#include <cwchar>
#include <string>
#include <string_view>

namespace {

void write_out(std::string_view bytes) {
  DWORD written = 0;
  ::WriteFile(::GetStdHandle(STD_OUTPUT_HANDLE), bytes.data(), static_cast<DWORD>(bytes.size()),
              &written, nullptr);
}

std::string utf8(const wchar_t* text) {
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(size), '\0');  // its zero end included
  ::WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes.data(), size, nullptr, nullptr);
  return bytes;
}

void create_marker(const std::wstring& folder, const wchar_t* name) {
  const std::wstring path = folder + L"\\" + name;
  ::CloseHandle(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
}

// Reads standard input until a line equal to `line`, or to its end when `line` is empty.
bool read_until(std::string_view line) {
  std::string pending;
  char buffer[256];
  DWORD got = 0;
  while (::ReadFile(::GetStdHandle(STD_INPUT_HANDLE), buffer, sizeof buffer, &got, nullptr) &&
         got > 0) {
    pending.append(buffer, got);
    for (std::size_t end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
      if (!line.empty() && std::string_view(pending).substr(0, end) == line) return true;
      pending.erase(0, end + 1);
    }
  }
  return line.empty();
}

bool is_folder(const wchar_t* path) {
  const DWORD attributes = ::GetFileAttributesW(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

int handoff(const std::wstring& folder, bool plays_until_input_ends) {
  create_marker(folder, L"ready");
  if (!read_until("show")) return 3;
  create_marker(folder, L"shown");
  if (plays_until_input_ends) read_until("");
  return 0;
}

int hold(const wchar_t* file, const std::wstring& folder) {
  const HANDLE held =
      ::CreateFileW(file, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (held == INVALID_HANDLE_VALUE) return 3;
  create_marker(folder, L"held");
  const std::wstring release = folder + L"\\release";
  while (::GetFileAttributesW(release.c_str()) == INVALID_FILE_ATTRIBUTES) ::Sleep(20);
  ::CloseHandle(held);
  return 0;
}

// The marker folder a game's command line names; empty when it names none.
std::wstring preload_folder(wchar_t** argv, int count) {
  constexpr std::wstring_view property = L"-Dvkclient.preload=";
  for (int i = 1; i < count; ++i) {
    const std::wstring_view argument = argv[i];
    if (argument.starts_with(property)) return std::wstring(argument.substr(property.size()));
  }
  return {};
}

}  // namespace

int main() {
  int count = 0;
  wchar_t** argv = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (argv == nullptr || count < 2) return 2;
  const std::wstring_view mode = argv[1];
  if (mode == L"args") {
    for (int i = 2; i < count; ++i) write_out(utf8(argv[i]));
    return 0;
  }
  if (mode == L"handle" && count == 3) {
    const auto value = static_cast<std::uintptr_t>(std::wcstoull(argv[2], nullptr, 10));
    DWORD flags = 0;
    write_out(::GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags) ? "open" : "closed");
    return 0;
  }
  if (mode == L"handoff" && count == 3) return handoff(argv[2], true);
  if (mode == L"hold" && count == 4) return hold(argv[2], argv[3]);
  if (mode == L"exit" && count == 3) {
    ::ExitProcess(static_cast<UINT>(std::wcstoul(argv[2], nullptr, 16)));
  }
  if (mode == L"ignore-input") {
    ::Sleep(INFINITE);
  }
  if (count == 2 && is_folder(argv[1])) {
    create_marker(argv[1], L"shown");
    return 0;
  }
  if (const std::wstring folder = preload_folder(argv, count); !folder.empty()) {
    return handoff(folder, false);
  }
  return 2;
}
