#include "harness/file_facts.h"

#include <windows.h>
// windows.h first: these build on its types.
#include <aclapi.h>

#include <system_error>

#include "platform/owned_handle.h"
#include "platform/windows/wide_text.h"

namespace velka::test {
namespace {

namespace fs = std::filesystem;

[[noreturn]] void fail(const char* step, const fs::path& path) {
  const DWORD code = ::GetLastError();
  throw fs::filesystem_error(std::string(step) + ": " + platform::system_error_text(code), path,
                             std::error_code(static_cast<int>(code), std::system_category()));
}

// Whether every entry of the file's access list grants to the current user or to the system
// alone: no one else, not even through the folder's inherited entries.
bool only_owner_and_system_may_open(const fs::path& file) {
  PACL list = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (::GetNamedSecurityInfoW(file.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                              nullptr, &list, nullptr, &descriptor) != ERROR_SUCCESS) {
    return false;
  }
  HANDLE token = nullptr;
  ::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token);
  const platform::OwnedHandle token_owner(platform::native_of(token));
  std::byte user[256];
  DWORD size = sizeof user;
  bool only_owner =
      list != nullptr && ::GetTokenInformation(token, TokenUser, user, sizeof user, &size);
  for (DWORD index = 0; only_owner && index < list->AceCount; ++index) {
    void* entry = nullptr;
    only_owner = ::GetAce(list, index, &entry);
    if (!only_owner) break;
    PSID sid = &static_cast<ACCESS_ALLOWED_ACE*>(entry)->SidStart;
    only_owner = ::EqualSid(sid, reinterpret_cast<TOKEN_USER*>(user)->User.Sid) ||
                 ::IsWellKnownSid(sid, WinLocalSystemSid);
  }
  ::LocalFree(descriptor);
  return only_owner;
}

}  // namespace

// A folder or a link opens only with these flags.
std::uint64_t file_identity(const fs::path& path) {
  const platform::OwnedHandle file(platform::native_of(::CreateFileW(
      path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr)));
  if (!file) fail("open", path);
  BY_HANDLE_FILE_INFORMATION information{};
  if (!::GetFileInformationByHandle(platform::handle_of(file.get()), &information)) {
    fail("file information", path);
  }
  return (std::uint64_t{information.nFileIndexHigh} << 32) | information.nFileIndexLow;
}

std::string who_may_open(const fs::path& path) {
  return only_owner_and_system_may_open(path) ? owner_alone : "others too";
}

PermissiveCreationMask::PermissiveCreationMask() = default;

PermissiveCreationMask::~PermissiveCreationMask() = default;

}  // namespace velka::test
