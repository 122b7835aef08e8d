#include "platform/sign_in_web_view.h"

#include <fmt/format.h>

namespace velka::platform {

std::filesystem::path web_view_module_file() {
  return "libvelka_sign_in_webkit.so";
}

std::string web_view_failure(std::string_view reason) {
  return fmt::format(
      "error the WebKitGTK runtime is missing or failed ({}); it ships with the "
      "libwebkit2gtk-4.1-0 package",
      reason);
}

}  // namespace velka::platform
