#pragma once

#include <string>
#include <string_view>

#include "util/result.h"

namespace velka {

// Standard Base64 (A-Z, a-z, 0-9, "+", "/") with "=" padding.
std::string base64_encode(std::string_view bytes);

// The bytes of canonical standard Base64: a length that is a multiple of four, padding
// only where the length needs it, no white space, no stray bits in the last character.
Result<std::string> base64_decode(std::string_view text);

}  // namespace velka
