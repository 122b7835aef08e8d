#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "settings/ui_language.h"

namespace velka {

// A byte count as the window shows it: whole KB below 1 MiB, whole MB below 1 GiB, else GB
// with one decimal; units are powers of two and their letters follow the language.
std::string format_size(UiLanguage language, std::uint64_t bytes);

// Gigabytes with one decimal and no unit; a decimal comma in every language but English.
std::string format_gb(UiLanguage language, double gigabytes);

// The unit word for gigabytes: Go in French, ГБ in Russian and Ukrainian, GB otherwise.
std::string_view gb_unit(UiLanguage language);

}  // namespace velka
