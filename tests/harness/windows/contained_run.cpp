#include "harness/contained_run.h"

#include <windows.h>

#include <future>
#include <stdexcept>
#include <thread>

#include "platform/owned_handle.h"
#include "platform/windows/wide_text.h"
#include "util/path_text.h"

namespace velka::test {

int run_on_full_disk(const std::filesystem::path& file, std::uintmax_t,
                     const std::function<int()>& save) {
  const platform::OwnedHandle holder(platform::native_of(::CreateFileW(
      file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr)));
  if (!holder) {
    throw std::runtime_error("cannot hold " + path_utf8(file) +
                             " open: " + platform::last_error_text());
  }
  return save();
}

int run_while_unopenable(const std::filesystem::path&, const std::filesystem::path& file,
                         const std::function<int()>& body) {
  const platform::OwnedHandle holder(platform::native_of(
      ::CreateFileW(file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr)));
  if (!holder) {
    throw std::runtime_error("cannot hold " + path_utf8(file) +
                             " open: " + platform::last_error_text());
  }
  return body();
}

bool ends_within(std::chrono::milliseconds deadline, const std::function<void()>& body) {
  std::packaged_task<void()> task(body);
  std::future<void> ended = task.get_future();
  std::thread(std::move(task)).detach();
  if (ended.wait_for(deadline) != std::future_status::ready) return false;
  try {
    ended.get();
    return true;
  } catch (...) {
    return false;  // as a child that a throw ended
  }
}

}  // namespace velka::test
