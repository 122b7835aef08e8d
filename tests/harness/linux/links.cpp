#include "harness/links.h"

namespace velka::test {

const std::optional<std::string>& links_unavailable_reason() {
  static const std::optional<std::string> none;
  return none;
}

void make_link(const std::filesystem::path& target, const std::filesystem::path& link) {
  std::filesystem::create_symlink(target, link);
}

void make_folder_link(const std::filesystem::path& target, const std::filesystem::path& link) {
  std::filesystem::create_directory_symlink(target, link);
}

}  // namespace velka::test
