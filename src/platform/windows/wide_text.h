#pragma once

// Windows speaks UTF-16; the launcher keeps its texts in UTF-8. Conversions and the system's
// error texts for the Windows platform files.

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velka::platform {

std::wstring to_wide(std::string_view utf8);

// Lone surrogates, which Windows names and values may hold, become U+FFFD.
std::string to_utf8(std::wstring_view wide);

// None when `wide` holds a lone surrogate: not valid Unicode.
std::optional<std::string> strict_utf8(std::wstring_view wide);

// The system's text for an error code, without the line break it ends with.
std::string system_error_text(DWORD code);

// The text for the calling thread's last error.
inline std::string last_error_text() {
  return system_error_text(::GetLastError());
}

// A handle of the kind OwnedHandle stores, and back. INVALID_HANDLE_VALUE is -1 already, and
// the null handle some calls fail with becomes -1 too: both are OwnedHandle::none.
inline std::intptr_t native_of(HANDLE handle) {
  return handle == nullptr ? -1 : reinterpret_cast<std::intptr_t>(handle);
}
inline HANDLE handle_of(std::intptr_t native) {
  return reinterpret_cast<HANDLE>(native);
}

}  // namespace velka::platform
