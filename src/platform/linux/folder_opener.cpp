#include "platform/folder_opener.h"

#include <unistd.h>

#include <system_error>

#include "platform/environment.h"
#include "platform/linux/program_search.h"
#include "util/path_text.h"

namespace velka::platform {

std::optional<std::filesystem::path> find_program(std::string_view name,
                                                  std::string_view folder_list) {
  while (true) {
    const std::size_t colon = folder_list.find(':');
    const std::filesystem::path folder(folder_list.substr(0, colon));
    if (folder.is_absolute()) {
      const std::filesystem::path candidate = folder / name;
      std::error_code error;
      if (std::filesystem::is_regular_file(candidate, error) &&
          ::access(candidate.c_str(), X_OK) == 0) {
        return candidate;
      }
    }
    if (colon == std::string_view::npos) return std::nullopt;
    folder_list.remove_prefix(colon + 1);
  }
}

std::optional<std::filesystem::path> find_folder_opener() {
  return find_program("xdg-open", env_text("PATH").value_or(""));
}

// An ended child that nobody collects stays behind as a zombie: the caller collects it.
Result<std::optional<ChildProcess>> start_folder_opener(const std::filesystem::path& opener,
                                                        const std::filesystem::path& folder) {
  Result<ChildProcess> child =
      spawn_process({.program = opener, .args = {path_utf8(folder)}, .shares_output = true});
  if (!child) return child.failure();
  return std::optional<ChildProcess>(std::move(*child));
}

}  // namespace velka::platform
