#include "platform/file_replace.h"

#include <windows.h>
// windows.h first: these build on its types.
#include <aclapi.h>
#include <sddl.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <system_error>

#include "platform/owned_handle.h"
#include "platform/windows/wide_text.h"
#include "util/path_text.h"

namespace velka::platform {
namespace {

namespace fs = std::filesystem;

constexpr int name_attempts = 8;

Error os_error(std::string_view action, const fs::path& path, DWORD code) {
  return fail("{} {}: {}", action, path_text(path), system_error_text(code));
}

fs::path folder_of(const fs::path& file) {
  return file.has_parent_path() ? file.parent_path() : fs::path(L".");
}

// ".vkclient.json.tmp" and then digits: the names of this file's temporary files.
std::wstring temporary_prefix(const fs::path& file) {
  return L"." + file.filename().native() + L".tmp";
}

bool is_temporary_name(std::wstring_view name, std::wstring_view prefix) {
  if (!name.starts_with(prefix) || name.size() == prefix.size()) return false;
  return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                     [](wchar_t c) { return c >= L'0' && c <= L'9'; });
}

// A save that was killed leaves its temporary file behind. A save still under way holds its
// file open without sharing it, so deleting that one fails and only abandoned ones go.
void remove_abandoned_temporaries(const fs::path& file) {
  const std::wstring prefix = temporary_prefix(file);
  std::error_code error;
  for (fs::directory_iterator it(folder_of(file), error); !error && it != fs::directory_iterator();
       it.increment(error)) {
    if (is_temporary_name(it->path().filename().native(), prefix)) {
      ::DeleteFileW(it->path().c_str());
    }
  }
}

struct LocalFreed {
  void operator()(void* memory) const { ::LocalFree(memory); }
};
using SecurityDescriptor = std::unique_ptr<void, LocalFreed>;

// A descriptor whose access list names the current user alone, not inheriting the folder's.
SecurityDescriptor owner_only_descriptor() {
  HANDLE token = nullptr;
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) return nullptr;
  const OwnedHandle token_owner(native_of(token));
  DWORD size = 0;
  ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  std::vector<std::byte> user(size);
  wchar_t* sid_text = nullptr;
  if (size == 0 || !::GetTokenInformation(token, TokenUser, user.data(), size, &size) ||
      !::ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid, &sid_text)) {
    return nullptr;
  }
  const std::wstring text = std::wstring(L"D:P(A;;FA;;;") + sid_text + L")";
  ::LocalFree(sid_text);
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(text.c_str(), SDDL_REVISION_1,
                                                              &descriptor, nullptr)) {
    return nullptr;
  }
  return SecurityDescriptor(descriptor);
}

// The attributes a new file is created with: the folder's inherited access for a normal
// file, the owner alone for a secret. None when a secret's access cannot be built.
struct CreationSecurity {
  SecurityDescriptor descriptor;
  SECURITY_ATTRIBUTES attributes{sizeof(SECURITY_ATTRIBUTES), nullptr, FALSE};
};

std::optional<CreationSecurity> creation_security(FileAccess access) {
  CreationSecurity security;
  if (access == FileAccess::owner_only) {
    security.descriptor = owner_only_descriptor();
    if (!security.descriptor) return std::nullopt;
    security.attributes.lpSecurityDescriptor = security.descriptor.get();
  }
  return security;
}

// Closes an existing file to others, as a rewritten secret must be.
DWORD close_to_others(HANDLE file) {
  const SecurityDescriptor descriptor = owner_only_descriptor();
  if (!descriptor) return ::GetLastError();
  BOOL present = FALSE;
  BOOL defaulted = FALSE;
  PACL list = nullptr;
  if (!::GetSecurityDescriptorDacl(descriptor.get(), &present, &list, &defaulted)) {
    return ::GetLastError();
  }
  return ::SetSecurityInfo(file, SE_FILE_OBJECT,
                           DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, nullptr,
                           nullptr, list, nullptr);
}

// Writes all of `contents` from the file's start; false with the thread's error when not.
bool write_from_start(HANDLE file, std::string_view contents) {
  LARGE_INTEGER start{};
  if (!::SetFilePointerEx(file, start, nullptr, FILE_BEGIN)) return false;
  while (!contents.empty()) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(contents.size(), 1U << 30));
    DWORD written = 0;
    if (!::WriteFile(file, contents.data(), chunk, &written, nullptr)) return false;
    contents.remove_prefix(written);
  }
  return true;
}

bool set_length(HANDLE file, std::size_t size) {
  LARGE_INTEGER end{};
  end.QuadPart = static_cast<LONGLONG>(size);
  return ::SetFilePointerEx(file, end, nullptr, FILE_BEGIN) && ::SetEndOfFile(file);
}

struct Temporary {
  fs::path path;
  OwnedHandle file;
  DWORD error = ERROR_SUCCESS;  // why it could not be made, when `file` holds none
};

// A new temporary file beside `file`, shared with no one while this save holds it open.
Temporary create_temporary(const fs::path& file, FileAccess access) {
  static thread_local std::mt19937_64 generator{std::random_device{}()};
  Temporary temporary;
  std::optional<CreationSecurity> security = creation_security(access);
  if (!security) {
    temporary.error = ::GetLastError();
    return temporary;
  }
  for (int attempt = 0; attempt < name_attempts; ++attempt) {
    temporary.path =
        folder_of(file) / (temporary_prefix(file) + std::to_wstring(generator() % 1000000000));
    temporary.file.reset(
        native_of(::CreateFileW(temporary.path.c_str(), GENERIC_WRITE, 0, &security->attributes,
                                CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr)));
    if (temporary.file) return temporary;  // INVALID_HANDLE_VALUE is OwnedHandle::none
    temporary.error = ::GetLastError();
    if (temporary.error != ERROR_FILE_EXISTS) break;
  }
  return temporary;
}

// Takes the room for a longer text before the first byte changes, so that a full disk fails
// the save while the old text is still whole.
Status reserve_room(HANDLE file, std::size_t size, const fs::path& path) {
  LARGE_INTEGER current{};
  if (!::GetFileSizeEx(file, &current)) return os_error("open", path, ::GetLastError());
  if (static_cast<LONGLONG>(size) <= current.QuadPart) return {};
  if (!set_length(file, size)) return os_error("write", path, ::GetLastError());
  return {};
}

// The open file must be the regular file itself: a link (any reparse point that stands for
// another name) is not written through.
Status check_regular(HANDLE file, const fs::path& path) {
  FILE_ATTRIBUTE_TAG_INFO info{};
  if (!::GetFileInformationByHandleEx(file, FileAttributeTagInfo, &info, sizeof info)) {
    return os_error("open", path, ::GetLastError());
  }
  if ((info.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
      IsReparseTagNameSurrogate(info.ReparseTag)) {
    return fail("{} is a symbolic link, which is not written through", path_text(path));
  }
  if ((info.FileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ||
      ::GetFileType(file) != FILE_TYPE_DISK) {
    return fail("{} is not a regular file", path_text(path));
  }
  return {};
}

Status write_in_place(const fs::path& path, std::string_view contents, FileAccess access) {
  std::optional<CreationSecurity> security = creation_security(access);
  if (!security) return os_error("create", path, ::GetLastError());
  const DWORD rights =
      GENERIC_READ | GENERIC_WRITE | (access == FileAccess::owner_only ? WRITE_DAC : 0);
  const OwnedHandle opened(native_of(
      ::CreateFileW(path.c_str(), rights, FILE_SHARE_READ, &security->attributes, OPEN_ALWAYS,
                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr)));
  if (!opened) return os_error("create", path, ::GetLastError());
  HANDLE file = handle_of(opened.get());
  if (Status regular = check_regular(file, path); !regular) return regular;
  if (access == FileAccess::owner_only) {
    if (const DWORD error = close_to_others(file); error != ERROR_SUCCESS) {
      return os_error("protect", path, error);
    }
  }
  if (Status reserved = reserve_room(file, contents.size(), path); !reserved) return reserved;
  if (!write_from_start(file, contents) || !set_length(file, contents.size()) ||
      !::FlushFileBuffers(file)) {
    return os_error("write", path, ::GetLastError());
  }
  return {};
}

// Errors name `file`, the file the caller knows, rather than its temporary file. The handle
// is closed before the rename, which an open handle without sharing would refuse.
Status write_and_rename(Temporary& temporary, std::string_view contents, const fs::path& file) {
  HANDLE handle = handle_of(temporary.file.get());
  if (!write_from_start(handle, contents) || !::FlushFileBuffers(handle)) {
    return os_error("write", file, ::GetLastError());
  }
  temporary.file.reset();
  // A rename within the folder either happens whole or not at all; ReplaceFileW is not used,
  // as a failure of its own can leave the old file renamed away with no backup named.
  if (!::MoveFileExW(temporary.path.c_str(), file.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return os_error("write", file, ::GetLastError());
  }
  return {};
}

}  // namespace

Status replace_file_contents(const fs::path& file, std::string_view contents, FileAccess access) {
  remove_abandoned_temporaries(file);
  Temporary temporary = create_temporary(file, access);
  if (!temporary.file) {
    // Only a folder closed to new files leads to the in-place write: any other reason (no
    // space) would fail it too, after the old text was gone.
    if (temporary.error == ERROR_ACCESS_DENIED) return write_in_place(file, contents, access);
    return os_error("create", file, temporary.error);
  }
  Status written = write_and_rename(temporary, contents, file);
  if (!written) {
    temporary.file.reset();
    ::DeleteFileW(temporary.path.c_str());
  }
  return written;
}

}  // namespace velka::platform
