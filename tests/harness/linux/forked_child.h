#pragma once

#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <thread>

namespace velka::test {

// The user a child runs as when the tests run as root: root passes every permission check,
// so a folder closed to new files only stays closed for someone else.
inline constexpr uid_t other_user = 65534;

struct ChildSetup {
  // Writes past this many bytes of a file fail with EFBIG, as on a full disk.
  std::optional<rlim_t> file_size_limit;
  // Run as `other_user` when the tests run as root; as oneself otherwise.
  bool as_other_user = false;
};

// Runs `body` in a forked child, so that its limits and user stay there, and returns the
// child's exit code (-1 when it did not exit normally).
inline int run_in_child(const ChildSetup& setup, const std::function<int()>& body) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (setup.file_size_limit) {
      ::signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{*setup.file_size_limit, *setup.file_size_limit};
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(100);
    }
    if (setup.as_other_user && ::geteuid() == 0 &&
        (::setgroups(0, nullptr) != 0 || ::setgid(other_user) != 0 || ::setuid(other_user) != 0)) {
      ::_exit(101);
    }
    ::_exit(body());
  }
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Whether `body`, run in a forked child, ends within `deadline`; a child still running then
// is killed, so a test of something that could block for ever fails instead of hanging.
inline bool child_ends_within(std::chrono::milliseconds deadline,
                              const std::function<void()>& body) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    body();
    ::_exit(0);
  }
  if (pid < 0) return false;
  const auto give_up = std::chrono::steady_clock::now() + deadline;
  int status = 0;
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > give_up) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Hands `path` to the user that `as_other_user` children run as, so they may write it.
inline void give_to_child_user(const std::filesystem::path& path) {
  if (::geteuid() == 0) (void)::lchown(path.c_str(), other_user, other_user);
}

}  // namespace velka::test
