#include "platform/sign_in_web_view.h"

namespace velka::platform {

std::filesystem::path web_view_module_file() {
  return L"velka_sign_in_webview2.dll";
}

// This build never makes the module, so its absence is the only reason there can be: naming
// the missing file would read as a broken install. Says plainly what the player can do
// instead, as no runtime they could install would help.
std::string web_view_failure(std::string_view) {
  return "error this build of the launcher cannot sign in with Microsoft; the official "
         "launcher's session and offline play work";
}

}  // namespace velka::platform
