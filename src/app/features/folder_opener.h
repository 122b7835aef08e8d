#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/process.h"

namespace velka {

// The first executable file named `name` in a PATH-style list of folders; none when no
// folder holds one. Empty entries and relative folders are skipped, so the launcher's working
// folder never supplies the program.
std::optional<std::filesystem::path> find_program(std::string_view name,
                                                  std::string_view folder_list);

// The desktop's opener, `xdg-open`, found in PATH.
std::optional<std::filesystem::path> find_xdg_open();

// Shows folders in the desktop's file manager. Each folder is the opener's only argument,
// never passed through a shell; the opener shares the launcher's output and is not waited
// for, but collected once it has ended.
class FolderOpener {
 public:
  explicit FolderOpener(std::optional<std::filesystem::path> opener = find_xdg_open())
      : opener_(std::move(opener)) {}

  // A missing opener or one that cannot start does nothing.
  void open(const std::filesystem::path& folder);
  // Creates the folder first (errors ignored), as "Open logs" does.
  void create_and_open(const std::filesystem::path& folder);

  // Collects the openers that have ended; called once per frame.
  void collect_ended();
  std::size_t running() const { return children_.size(); }

 private:
  std::optional<std::filesystem::path> opener_;
  std::vector<platform::ChildProcess> children_;
};

}  // namespace velka
