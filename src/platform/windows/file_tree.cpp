#include "platform/file_tree.h"

#include <system_error>

#include "platform/file_status.h"
#include "platform/windows/wide_text.h"
#include "util/path_text.h"

namespace velka::platform {
namespace {

Error removal_error(const std::filesystem::path& path, DWORD code) {
  return fail("{}: {}", path_text(path), system_error_text(code));
}

bool is_gone(DWORD code) {
  return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND;
}

// A link to a folder is a folder entry itself and goes with RemoveDirectoryW, which removes
// the link and leaves what it names.
Status remove_entry(const std::filesystem::path& path, DWORD attributes) {
  const bool folder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  if (folder ? ::RemoveDirectoryW(path.c_str()) : ::DeleteFileW(path.c_str())) return {};
  const DWORD code = ::GetLastError();
  if (is_gone(code)) return {};
  return removal_error(path, code);
}

}  // namespace

// The standard library on Windows takes a junction for a folder and would empty what it
// names, so the walk is done here.
Status remove_tree(const std::filesystem::path& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD code = ::GetLastError();
    if (is_gone(code)) return {};
    return removal_error(path, code);
  }
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 && !is_link(path)) {
    std::error_code error;
    for (std::filesystem::directory_iterator it(path, error);
         !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
      if (Status removed = remove_tree(it->path()); !removed) return removed;
    }
    if (error) return fail("{}: {}", path_text(path), error.message());
  }
  return remove_entry(path, attributes);
}

}  // namespace velka::platform
