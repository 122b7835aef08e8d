#include "app/features/folder_opener.h"

#include <system_error>

namespace velka {

void FolderOpener::open(const std::filesystem::path& folder) {
  if (!opener_) return;
  auto child = platform::start_folder_opener(*opener_, folder);
  if (child && *child) children_.push_back(std::move(**child));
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
