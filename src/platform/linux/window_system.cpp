#include "platform/window_system.h"

#include <X11/Xlib.h>

#include <cstdio>

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>

#include <string>
#include <string_view>
#include <vector>
#endif

namespace velka::platform {
namespace {

// Xlib forbids requests inside the handler; XGetErrorText only looks the text up.
int report_x_error(Display* display, XErrorEvent* error) {
  char text[160] = "";
  XGetErrorText(display, error->error_code, text, sizeof text);
  std::fprintf(stderr, "X error ignored: %s (request %d, resource 0x%lx)\n", text,
               int{error->request_code}, error->resourceid);
  return 0;
}

}  // namespace

void keep_window_system_errors_non_fatal() {
  XSetErrorHandler(report_x_error);
}

#if defined(__SANITIZE_ADDRESS__)
// Mesa unloads its driver when SDL closes the display, before the leak check at exit; the
// checker can then neither name the driver's allocations, so the suppressions for Mesa do
// not match, nor see the driver's own pointers to them.
void keep_gl_driver_loaded() {
  std::vector<std::string> drivers;
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void* found) {
        if (std::string_view(info->dlpi_name).ends_with("_dri.so")) {
          static_cast<std::vector<std::string>*>(found)->emplace_back(info->dlpi_name);
        }
        return 0;
      },
      &drivers);
  for (const std::string& driver : drivers) {
    dlopen(driver.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
  }
}
#else
void keep_gl_driver_loaded() {}
#endif

}  // namespace velka::platform
