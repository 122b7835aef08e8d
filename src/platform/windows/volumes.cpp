#include "platform/volumes.h"

#include "platform/windows/wide_text.h"
#include "util/path_components.h"

namespace velka::platform {
namespace {

// The mount paths of a volume ("C:\", "D:\Games\"), from a list of zero-ended names.
std::vector<std::wstring> mount_paths_of(const std::wstring& volume_name) {
  std::wstring names(MAX_PATH, L'\0');
  DWORD needed = 0;
  while (!::GetVolumePathNamesForVolumeNameW(volume_name.c_str(), names.data(),
                                             static_cast<DWORD>(names.size()), &needed)) {
    if (::GetLastError() != ERROR_MORE_DATA) return {};
    names.resize(needed);
  }
  std::vector<std::wstring> paths;
  for (const wchar_t* name = names.c_str(); *name != L'\0'; name += ::wcslen(name) + 1) {
    paths.emplace_back(name);
  }
  return paths;
}

// The free bytes of a fixed or removable volume with a size, asked through one of its mount
// paths; none for any other.
std::optional<std::uint64_t> local_volume_free_bytes(const std::wstring& mount_path) {
  const UINT type = ::GetDriveTypeW(mount_path.c_str());
  if (type != DRIVE_FIXED && type != DRIVE_REMOVABLE) return std::nullopt;
  ULARGE_INTEGER total{};
  ULARGE_INTEGER free{};
  if (!::GetDiskFreeSpaceExW(mount_path.c_str(), nullptr, &total, &free) || total.QuadPart == 0) {
    return std::nullopt;
  }
  return free.QuadPart;
}

}  // namespace

// Names of files and folders match in any case, as the file systems compare them; a root
// written "/" is the same as one written "\".
bool same_name(const std::filesystem::path& a, const std::filesystem::path& b) {
  return a == b || ::CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_EQUAL;
}

bool lies_on_mount_path(const std::filesystem::path& folder,
                        const std::filesystem::path& mount_path) {
  return begins_with_components(folder, mount_path, same_name);
}

std::vector<Volume> read_volumes(const std::filesystem::path& folder) {
  std::vector<Volume> volumes;
  std::wstring volume_name(MAX_PATH, L'\0');
  HANDLE search = ::FindFirstVolumeW(volume_name.data(), static_cast<DWORD>(volume_name.size()));
  if (search == INVALID_HANDLE_VALUE) return volumes;
  do {
    std::vector<std::wstring> paths = mount_paths_of(volume_name.c_str());
    std::erase_if(paths, [&](const std::wstring& path) {
      return !lies_on_mount_path(folder, std::filesystem::path(path));
    });
    if (paths.empty()) continue;
    if (const auto free_bytes = local_volume_free_bytes(paths.front())) {
      for (std::wstring& path : paths) {
        volumes.push_back({std::filesystem::path(std::move(path)), *free_bytes});
      }
    }
  } while (::FindNextVolumeW(search, volume_name.data(), static_cast<DWORD>(volume_name.size())));
  ::FindVolumeClose(search);
  return volumes;
}

}  // namespace velka::platform
