// Loaded into a window program with LD_PRELOAD by the start-up benchmark: right after the
// program's second buffer swap has returned, it writes the monotonic clock in nanoseconds,
// as decimal text, to the descriptor that VELKA_SWAP_CLOCK_FD names, and closes it. The
// program itself is not changed, so the launcher and its floor are timed the same way.
#include <SDL.h>
#include <dlfcn.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

using SwapWindow = void (*)(SDL_Window*);

void report_now() {
  const char* fd_text = std::getenv("VELKA_SWAP_CLOCK_FD");
  if (fd_text == nullptr) return;
  const int fd = std::atoi(fd_text);
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const std::string text = std::to_string(now.tv_sec * 1'000'000'000LL + now.tv_nsec) + "\n";
  (void)!write(fd, text.data(), text.size());
  close(fd);
}

}  // namespace

extern "C" void SDL_GL_SwapWindow(SDL_Window* window) {
  static const auto real_swap = reinterpret_cast<SwapWindow>(dlsym(RTLD_NEXT, "SDL_GL_SwapWindow"));
  static int swaps = 0;
  real_swap(window);
  if (++swaps == 2) report_now();
}
