/*
 * Runs test code under Linux constraints by handing each body to a forked child, so a file size
 * limit, another user or a kill at a deadline stays in the child and never touches the test
 * process.
 */
#include "harness/contained_run.h"

#include "harness/linux/forked_child.h"

namespace velka::test {

int run_on_full_disk(const std::filesystem::path&, std::uintmax_t room,
                     const std::function<int()>& save) {
  return run_in_child({.file_size_limit = static_cast<rlim_t>(room)}, save);
}

int run_while_unopenable(const std::filesystem::path& folder, const std::filesystem::path& file,
                         const std::function<int()>& body) {
  namespace fs = std::filesystem;
  // Folders, but not links to them, go to the child user so it may write in them; the file itself
  // keeps its owner.
  test::give_to_child_user(folder);
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_directory() && !entry.is_symlink()) test::give_to_child_user(entry.path());
  }
  // The file is closed to all, so only a child that kept root could open it; afterwards it gets
  // owner read and write.
  fs::permissions(file, fs::perms::none);
  const int result = run_in_child({.file_size_limit = std::nullopt, .as_other_user = true}, body);
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
  return result;
}

bool ends_within(std::chrono::milliseconds deadline, const std::function<void()>& body) {
  return child_ends_within(deadline, body);
}

}  // namespace velka::test
