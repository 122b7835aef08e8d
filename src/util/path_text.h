#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace velka {

// The one conversion between paths and text. Paths are bytes on Linux and UTF-16 on
// Windows; text in this program is UTF-8 everywhere. Windows programs run with UTF-8 as
// their code page (their manifest says so), so the UTF-8 form is also what C interfaces
// that take a `char` path (fopen, stb) are given.

// The path as UTF-8: Linux's bytes as they are, Windows' UTF-16 converted (a lone
// surrogate, which no well-formed name has, becomes U+FFFD).
std::string path_utf8(const std::filesystem::path& path);

// The path that UTF-8 text names: the bytes as they are on Linux, converted on Windows (an
// ill-formed stretch becomes U+FFFD there).
std::filesystem::path path_from_utf8(std::string_view text);

// A path as text for the game and for people: UTF-8, anything ill-formed replaced by U+FFFD.
std::string path_text(const std::filesystem::path& path);

}  // namespace velka
