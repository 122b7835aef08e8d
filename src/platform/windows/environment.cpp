#include "platform/environment.h"

#include "platform/windows/wide_text.h"

namespace velka::platform {
namespace {

// The variable as the system holds it; none when it is not set.
std::optional<std::wstring> env_wide(const char* name) {
  const std::wstring wide_name = to_wide(name);
  std::wstring value(64, L'\0');
  for (;;) {
    ::SetLastError(ERROR_SUCCESS);
    const DWORD size = ::GetEnvironmentVariableW(wide_name.c_str(), value.data(),
                                                 static_cast<DWORD>(value.size()));
    if (size == 0 && ::GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
    if (size < value.size()) {
      value.resize(size);
      return value;
    }
    value.resize(size);  // the size it needs, its end included
  }
}

}  // namespace

std::optional<std::string> env_text(const char* name) {
  const std::optional<std::wstring> value = env_wide(name);
  if (!value) return std::nullopt;
  return strict_utf8(*value);
}

bool env_is_set(const char* name) {
  return env_wide(name).has_value();
}

}  // namespace velka::platform
