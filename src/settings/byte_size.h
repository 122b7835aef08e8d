#pragma once

#include <cstdint>
#include <string>

#include "settings/ui_language.h"

namespace velka {

// A byte count as the window shows it: whole KB below 1 MiB, whole MB below 1 GiB, else GB
// with one decimal; units are powers of two and their letters follow the language.
std::string format_size(UiLanguage language, std::uint64_t bytes);

// Gigabytes with one decimal and no unit; a decimal comma in every language but English.
std::string format_gb(UiLanguage language, double gigabytes);

}  // namespace velka
