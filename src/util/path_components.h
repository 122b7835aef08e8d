#pragma once

#include <algorithm>
#include <filesystem>
#include <functional>
#include <vector>

namespace velka {

// The path's components, without the empty one a trailing separator leaves.
inline std::vector<std::filesystem::path> path_components(const std::filesystem::path& path) {
  std::vector<std::filesystem::path> parts(path.begin(), path.end());
  if (!parts.empty() && parts.back().empty()) parts.pop_back();
  return parts;
}

// Whether `prefix` is `path` or one of its ancestors, compared by whole components: /mnt/d
// begins /mnt/d/Games, but not /mnt/dx. Two components are the same when `same` says so.
template <typename SameComponent = std::equal_to<>>
bool begins_with_components(const std::filesystem::path& path,
                            const std::filesystem::path& prefix, SameComponent same = {}) {
  const auto whole = path_components(path);
  const auto start = path_components(prefix);
  return start.size() <= whole.size() &&
         std::equal(start.begin(), start.end(), whole.begin(), same);
}

}  // namespace velka
