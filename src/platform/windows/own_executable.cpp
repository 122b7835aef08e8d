#include "platform/own_executable.h"

#include "platform/windows/wide_text.h"

namespace velka::platform {

Result<std::filesystem::path> own_executable_path() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return Error{last_error_text()};
    if (length < path.size()) {
      path.resize(length);
      return std::filesystem::path(path);
    }
    path.resize(path.size() * 2);  // cut short: the name is longer than the buffer
  }
}

}  // namespace velka::platform
