/*
 * Converts text between the launcher's UTF-8 and Windows' UTF-16, and turns system error codes
 * into readable text. to_wide and to_utf8 go through the program's shared conversions, while
 * strict_utf8 asks Windows itself and fails on invalid input.
 */
#include "platform/windows/wide_text.h"

#include "util/path_text.h"
#include "util/unicode.h"

namespace velka::platform {

// The program's one conversion each way (util), on the system's own character type.
std::wstring to_wide(std::string_view utf8) {
  // The UTF-8 becomes a path, whose native form is the wide string.
  return path_from_utf8(utf8).native();
}

std::string to_utf8(std::wstring_view wide) {
  // wchar_t is 16 bits on Windows, so the wide data is read in place as UTF-16 code units.
  return lossy_utf8_from_utf16(
      std::u16string_view(reinterpret_cast<const char16_t*>(wide.data()), wide.size()));
}

// The system refuses a lone surrogate when asked to convert strictly.
std::optional<std::string> strict_utf8(std::wstring_view wide) {
  // An empty input returns early, as the measuring call reports 0 for it, which would read as
  // failure.
  if (wide.empty()) return std::string();
  const int length = static_cast<int>(wide.size());
  // The first call only measures; passing the length leaves no ending zero in the result.
  const int size = ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(), length,
                                         nullptr, 0, nullptr, nullptr);
  if (size <= 0) return std::nullopt;
  std::string text(static_cast<std::size_t>(size), '\0');
  ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(), length, text.data(), size,
                        nullptr, nullptr);
  return text;
}

std::string system_error_text(DWORD code) {
  wchar_t* buffer = nullptr;
  const DWORD flags =
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
  DWORD length =
      ::FormatMessageW(flags, nullptr, code, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US),
                       reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  // Without a US English text for the code, language 0 lets the system choose one.
  if (length == 0) {
    length =
        ::FormatMessageW(flags, nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  }
  std::string text = length > 0 ? to_utf8(std::wstring_view(buffer, length)) : std::string();
  if (buffer != nullptr) ::LocalFree(buffer);
  // System messages end in "\r\n", sometimes after a space; these are trimmed, and a code with no
  // text becomes e.g. "system error 1234".
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
    text.pop_back();
  }
  if (text.empty()) text = "system error " + std::to_string(code);
  return text;
}

}  // namespace velka::platform
