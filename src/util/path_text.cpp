#include "util/path_text.h"

#include <string>

#include "util/unicode.h"

namespace velka {
namespace {

std::u8string_view as_char8(std::string_view text) {
  return {reinterpret_cast<const char8_t*>(text.data()), text.size()};
}

}  // namespace

// The standard library converts char8_t text as UTF-8; plain char text it would convert
// through the C locale, which knows only ASCII.
std::string path_utf8(const std::filesystem::path& path) {
  try {
    const std::u8string utf8 = path.u8string();
    return {utf8.begin(), utf8.end()};
  } catch (const std::exception&) {
    // Only ill-formed UTF-16 fails to convert.
    const std::wstring wide = path.wstring();
    return lossy_utf8_from_utf16(std::u16string(wide.begin(), wide.end()));
  }
}

std::filesystem::path path_from_utf8(std::string_view text) {
  try {
    return std::filesystem::path(as_char8(text));
  } catch (const std::exception&) {
    // Only ill-formed UTF-8 fails to convert.
    return std::filesystem::path(as_char8(lossy_utf8(text)));
  }
}

std::string path_text(const std::filesystem::path& path) { return lossy_utf8(path_utf8(path)); }

}  // namespace velka
