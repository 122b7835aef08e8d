#include "platform/folder_opener.h"

#include "platform/windows/wide_text.h"

namespace velka::platform {

std::optional<std::filesystem::path> find_folder_opener() {
  std::wstring folder(MAX_PATH, L'\0');
  const UINT length = ::GetWindowsDirectoryW(folder.data(), static_cast<UINT>(folder.size()));
  if (length == 0 || length >= folder.size()) return std::nullopt;
  folder.resize(length);
  return std::filesystem::path(folder) / L"explorer.exe";
}

}  // namespace velka::platform
