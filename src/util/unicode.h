#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace velka {

// True when the bytes are well-formed UTF-8 (no overlongs, surrogates or values past U+10FFFF).
bool is_valid_utf8(std::string_view text);

// The text with every ill-formed stretch (each maximal part of a character that cannot be
// completed) replaced by U+FFFD; well-formed UTF-8 comes back unchanged. With a limit, only
// the first `max_characters` characters, an ill-formed stretch counting as one.
std::string lossy_utf8(std::string_view bytes, std::size_t max_characters = std::string_view::npos);

// The code points of UTF-8 text, each ill-formed stretch given as one U+FFFD.
std::u32string code_points(std::string_view text);

// UTF-16 text as UTF-8, each unpaired surrogate replaced by U+FFFD.
std::string lossy_utf8_from_utf16(std::u16string_view units);

// Removes characters with the Unicode White_Space property from both ends of UTF-8 text.
std::string_view trim_unicode_whitespace(std::string_view text);

// Removes ASCII/Unicode white space the same way; convenience for owned strings.
inline std::string trimmed(std::string_view text) {
  return std::string(trim_unicode_whitespace(text));
}

// The pieces of UTF-8 text between runs of Unicode White_Space, empty pieces dropped.
std::vector<std::string_view> split_unicode_whitespace(std::string_view text);

// The length of the well-formed sequence that `lead` can begin; 0 when it begins none.
std::size_t utf8_sequence_length(unsigned char lead);

// The text as it can be shown on one line: line feed, carriage return, tab and NUL as \n,
// \r, \t and \0, other C0 controls and DEL as \xNN, C1 controls, the line and paragraph
// separators (U+2028, U+2029) and the characters that reorder the text after them (U+061C,
// U+200E, U+200F, U+202A to U+202E, U+2066 to U+2069) as \u{N}, and each byte that is not
// part of well-formed UTF-8 as \xNN; everything else stays as it is. Names, paths and keys
// from outside go through it before they are printed or put into an error text, so that none
// can start a line of its own, or hide or reorder what follows it.
std::string escape_control_characters(std::string_view text);

}  // namespace velka
