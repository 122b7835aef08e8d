#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace velka::platform {

// The sign-in window's web view lives in a module beside the executable, loaded only by the
// sign-in window process: WebKitGTK's on Linux. The Windows web view, WebView2, has no host
// in this build yet, so its module is never there.
std::filesystem::path web_view_module_file();

// The sign-in result line when the module or its web view cannot be had, with the reason
// (on Windows, which has no module to fail, the plain statement that this build cannot sign
// in).
std::string web_view_failure(std::string_view reason);

}  // namespace velka::platform
