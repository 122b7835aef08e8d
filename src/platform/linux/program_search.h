#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace velka::platform {

// The first executable file named `name` in a PATH-style list of folders; none when no
// folder holds one. Empty entries and relative folders are skipped, so the launcher's working
// folder never supplies the program.
std::optional<std::filesystem::path> find_program(std::string_view name,
                                                  std::string_view folder_list);

}  // namespace velka::platform
