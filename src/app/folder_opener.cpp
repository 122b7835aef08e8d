#include "app/folder_opener.h"

#include <unistd.h>

#include <system_error>

#include "platform/environment.h"
#include "util/path_text.h"

namespace velka {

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

std::optional<std::filesystem::path> find_xdg_open() {
  return find_program("xdg-open", platform::env_text("PATH").value_or(""));
}

void FolderOpener::open(const std::filesystem::path& folder) {
  if (!opener_) return;
  auto child = platform::spawn_process(
      {.program = *opener_, .args = {path_utf8(folder)}, .shares_output = true});
  if (child) children_.push_back(std::move(*child));
}

void FolderOpener::create_and_open(const std::filesystem::path& folder) {
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
  open(folder);
}

void FolderOpener::collect_ended() {
  std::erase_if(children_, [](platform::ChildProcess& child) {
    const auto status = child.try_wait();
    return !status || status->has_value();
  });
}

}  // namespace velka
