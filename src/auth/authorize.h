#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "accounts/microsoft_endpoints.h"

namespace velka {

// The address at which the sign-in window starts: the authorize page with the client id,
// response type, scope and redirect address, nothing else.
std::string authorize_url(const MicrosoftEndpoints& endpoints);

// RFC 3986 percent encoding: unreserved characters kept, every other UTF-8 byte as %XX
// (upper case), a blank as %20. Not the form encoding of request bodies.
std::string percent_encode(std::string_view text);

// Replaces each %XX (either letter case) by its byte; anything else, "+" included, stays.
// When the decoded bytes are not valid UTF-8 the text comes back unchanged.
std::string percent_decode(std::string_view text);

// The authorization code in the query of the address Microsoft redirected to; none when
// the query has no non-empty "code=" piece.
std::optional<std::string> parse_redirect(std::string_view address);

}  // namespace velka
