#include "util/safe_paths.h"

namespace velka {
namespace {

constexpr std::string_view separators = "/\\";

bool has_parent_component(std::string_view path) {
  while (true) {
    const auto end = path.find_first_of(separators);
    if (path.substr(0, end) == "..") return true;
    if (end == std::string_view::npos) return false;
    path.remove_prefix(end + 1);
  }
}

}  // namespace

bool stays_inside(std::string_view relative) {
  return !relative.empty() && separators.find(relative.front()) == std::string_view::npos &&
         relative.find('\0') == std::string_view::npos &&
         !std::filesystem::path(relative).has_root_path() && !has_parent_component(relative);
}

Result<std::filesystem::path> join_inside(const std::filesystem::path& folder,
                                          std::string_view relative,
                                          std::string_view folder_name) {
  if (!stays_inside(relative)) {
    return fail("\"{}\" is not a path inside the {} folder", relative, folder_name);
  }
  return folder / relative;
}

bool is_plain_file_name(std::string_view name) {
  return name != "." && name != ".." && stays_inside(name) &&
         name.find_first_of(separators) == std::string_view::npos;
}

}  // namespace velka
