/*
 * Linux can always make symbolic links, so each reason getter returns one shared empty optional
 * and both makers call std::filesystem directly.
 */
#include "harness/links.h"

namespace velka::test {

const std::optional<std::string>& links_unavailable_reason() {
  static const std::optional<std::string> none;
  return none;
}

// Folder links and their removal need nothing more than plain links here.
const std::optional<std::string>& folder_links_unavailable_reason() {
  return links_unavailable_reason();
}

const std::optional<std::string>& folder_links_unremovable_reason() {
  return links_unavailable_reason();
}

void make_link(const std::filesystem::path& target, const std::filesystem::path& link) {
  std::filesystem::create_symlink(target, link);
}

void make_folder_link(const std::filesystem::path& target, const std::filesystem::path& link) {
  std::filesystem::create_directory_symlink(target, link);
}

}  // namespace velka::test
