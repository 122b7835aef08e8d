#include "platform/folder_opener.h"

#include "platform/windows/wide_text.h"
#include "util/path_text.h"

namespace velka::platform {

std::optional<std::filesystem::path> find_folder_opener() {
  std::wstring folder(MAX_PATH, L'\0');
  const UINT length = ::GetWindowsDirectoryW(folder.data(), static_cast<UINT>(folder.size()));
  if (length == 0 || length >= folder.size()) return std::nullopt;
  folder.resize(length);
  return std::filesystem::path(folder) / L"explorer.exe";
}

// Explorer shows its own window and may hand the folder to an Explorer already running and
// end at once: there is nothing to wait for, and the child value is dropped here, closing its
// handles.
Result<std::optional<ChildProcess>> start_folder_opener(const std::filesystem::path& opener,
                                                        const std::filesystem::path& folder) {
  Result<ChildProcess> child = spawn_process(
      {.program = opener, .args = {path_utf8(folder)}, .shares_output = true, .plain_start = true});
  if (!child) return child.failure();
  return std::optional<ChildProcess>();
}

}  // namespace velka::platform
