#include "harness/contained_run.h"

#include "harness/linux/forked_child.h"

namespace velka::test {

int run_on_full_disk(const std::filesystem::path&, std::uintmax_t room,
                     const std::function<int()>& save) {
  return run_in_child({.file_size_limit = static_cast<rlim_t>(room)}, save);
}

bool ends_within(std::chrono::milliseconds deadline, const std::function<void()>& body) {
  return child_ends_within(deadline, body);
}

}  // namespace velka::test
