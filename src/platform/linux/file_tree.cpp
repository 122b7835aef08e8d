#include "platform/file_tree.h"

#include <system_error>

#include "util/path_text.h"

namespace velka::platform {

// The standard library's removal does not follow symbolic links on Linux.
Status remove_tree(const std::filesystem::path& path) {
  std::error_code error;
  std::filesystem::remove_all(path, error);
  if (error) return fail("{}: {}", path_text(path), error.message());
  return {};
}

}  // namespace velka::platform
