#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <vector>

#include "platform/folder_opener.h"
#include "platform/process.h"

namespace velka {

// Shows folders in the desktop's file manager. Each folder is the opener's only argument,
// never passed through a shell; the opener shares the launcher's output and is not waited
// for, but collected once it has ended where the system needs that (Linux).
class FolderOpener {
 public:
  explicit FolderOpener(
      std::optional<std::filesystem::path> opener = platform::find_folder_opener())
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
