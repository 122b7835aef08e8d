#include "platform/sign_in_web_view.h"

#include <fmt/format.h>

namespace velka::platform {

std::filesystem::path web_view_module_file() {
  return L"velka_sign_in_webview2.dll";
}

// Says plainly what the player can do instead, as no runtime they could install would help.
std::string web_view_failure(std::string_view reason) {
  return fmt::format(
      "error this Windows build cannot sign in with Microsoft yet: it has no WebView2 sign in "
      "window ({}); the official launcher's session and offline play work",
      reason);
}

}  // namespace velka::platform
