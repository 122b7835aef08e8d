/*
 * Makes symbolic links to files and folders for tests, and finds out once per run whether they can
 * be made or removed here. Every link is checked for after creation, since a call may report
 * success and leave nothing. A folder link falls back to a Unix link made by /bin/ln when the
 * Windows call fails under wine. The reason functions each cache their answer in a function-local
 * static, worked out on first call inside a throwaway TempDir.
 */
#include "harness/links.h"

#include <windows.h>

#include <chrono>
#include <system_error>
#include <thread>

#include "harness/temp_dir.h"
#include "platform/owned_handle.h"
#include "platform/windows/wide_text.h"

namespace velka::test {
namespace {

namespace fs = std::filesystem;

bool is_link(const fs::path& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  // A path that does not exist counts as no link; any reparse point counts as one.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

// Wine's CreateSymbolicLinkW reports success without making anything: the link is looked
// for afterwards.
std::optional<std::string> link_failure(const fs::path& target, const fs::path& link, DWORD flags) {
  // With this flag a process without the symbolic-link privilege can still make a link where the
  // system allows it.
  flags |= SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE;
  if (!::CreateSymbolicLinkW(link.c_str(), target.c_str(), flags)) {
    return "CreateSymbolicLinkW failed: " + platform::last_error_text();
  }
  if (!is_link(link)) return std::string("CreateSymbolicLinkW reported success but made no link");
  return std::nullopt;
}

// wine's name for a Windows path in the Unix file system; none outside wine.
std::optional<std::string> unix_name(const fs::path& path) {
  using UnixName = char*(CDECL*)(LPCWSTR);
  // The export is looked up at run time, so the program loads outside wine as well; there the
  // lookup gives null.
  const auto convert = reinterpret_cast<UnixName>(
      ::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name"));
  if (convert == nullptr) return std::nullopt;
  char* name = convert(path.c_str());
  if (name == nullptr) return std::nullopt;
  std::string text = name;
  ::HeapFree(::GetProcessHeap(), 0, name);
  return text;
}

// A Unix symbolic link made by /bin/ln, which wine starts as a Unix program when asked to:
// it hands out no handle to it, so the link is waited for.
std::optional<std::string> unix_link_failure(const fs::path& target, const fs::path& link) {
  const std::optional<std::string> from = unix_name(target);
  const std::optional<std::string> at = unix_name(link);
  if (!from || !at) return std::string("not under wine");
  // Both names are quoted, and -- ends ln's options, so a name starting with a dash is taken as a
  // path.
  std::wstring command = platform::to_wide("ln -s -- \"" + *from + "\" \"" + *at + "\"");
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  // The program is named by its path on wine's Z: drive.
  if (!::CreateProcessW(L"Z:\\bin\\ln", command.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW,
                        nullptr, nullptr, &startup, &started)) {
    return "starting /bin/ln failed: " + platform::last_error_text();
  }
  // Both handles are closed at once; the process is never waited on, and the link is looked for
  // instead.
  if (started.hThread != nullptr) ::CloseHandle(started.hThread);
  if (started.hProcess != nullptr) ::CloseHandle(started.hProcess);
  // Up to 30 seconds, looked at every 5 ms.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!is_link(link)) {
    if (std::chrono::steady_clock::now() > deadline) return std::string("/bin/ln made no link");
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return std::nullopt;
}

std::optional<std::string> folder_link_failure(const fs::path& target, const fs::path& link) {
  const std::optional<std::string> failure =
      link_failure(target, link, SYMBOLIC_LINK_FLAG_DIRECTORY);
  if (!failure) return std::nullopt;
  // The Unix link is tried only when the Windows call failed; when both fail, the Windows failure
  // is the one reported.
  if (!unix_link_failure(target, link)) return std::nullopt;
  return failure;
}

void make(const fs::path& target, const fs::path& link, DWORD flags) {
  // A failure to make the link throws filesystem_error with operation_not_permitted and both
  // paths.
  if (const auto failure = link_failure(target, link, flags)) {
    throw fs::filesystem_error(*failure, target, link,
                               std::make_error_code(std::errc::operation_not_permitted));
  }
}

}  // namespace

const std::optional<std::string>& links_unavailable_reason() {
  static const std::optional<std::string> reason = []() -> std::optional<std::string> {
    const TempDir probe;
    // The target is never created, since a link may name nothing; only making the link itself is
    // tried.
    const auto failure = link_failure(probe.path() / "target", probe.path() / "link", 0);
    if (!failure) return std::nullopt;
    return "symbolic links cannot be made here (" + *failure + ")";
  }();
  return reason;
}

void make_link(const fs::path& target, const fs::path& link) {
  make(target, link, 0);
}

const std::optional<std::string>& folder_links_unremovable_reason() {
  static const std::optional<std::string> reason = []() -> std::optional<std::string> {
    const TempDir probe;
    fs::create_directory(probe.path() / "target");
    // When no folder link can be made at all, no reason is given here;
    // folder_links_unavailable_reason reports that case.
    if (folder_link_failure(probe.path() / "target", probe.path() / "link")) return std::nullopt;
    // The target is held open without FILE_SHARE_DELETE, so a removal that acts on the target
    // instead of the link fails.
    const platform::OwnedHandle held(platform::native_of(::CreateFileW(
        (probe.path() / "target").c_str(), FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE,
        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr)));
    // On success the held handle closes and TempDir removes the probe when the lambda returns.
    if (::RemoveDirectoryW((probe.path() / "link").c_str())) return std::nullopt;
    return "a link to a folder that is held open cannot be removed by RemoveDirectoryW here (" +
           platform::last_error_text() + "): wine opens what a Unix symbolic link names";
  }();
  return reason;
}

const std::optional<std::string>& folder_links_unavailable_reason() {
  static const std::optional<std::string> reason = []() -> std::optional<std::string> {
    const TempDir probe;
    fs::create_directory(probe.path() / "target");
    const auto failure = folder_link_failure(probe.path() / "target", probe.path() / "link");
    if (!failure) return std::nullopt;
    return "links to folders cannot be made here (" + *failure + ")";
  }();
  return reason;
}

void make_folder_link(const fs::path& target, const fs::path& link) {
  if (const auto failure = folder_link_failure(target, link)) {
    throw fs::filesystem_error(*failure, target, link,
                               std::make_error_code(std::errc::operation_not_permitted));
  }
}

}  // namespace velka::test
