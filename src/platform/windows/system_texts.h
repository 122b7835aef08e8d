#pragma once

// Rules over the values Windows reports, kept apart from the calls so tests can feed any
// machine's values.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velka::platform {

// The system's name from the registry's ProductName and CurrentBuildNumber: Windows 11 still
// calls itself "Windows 10" there, so from build 22000 on every "Windows 10 " reads "Windows
// 11 ". The build counts only as an unsigned 32-bit decimal number ("+" allowed before it).
std::string windows_product_name(std::string product, std::optional<std::string_view> build);

// The locale-style name session_locale_name gives for a UI language id: its primary language
// ("de"), "en_GB" for British English, empty for a language the launcher does not have.
std::string locale_name_of_ui_language(std::uint16_t language_id);

}  // namespace velka::platform
