#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace velka {

// What error texts show in place of a credential.
inline constexpr char hidden_value[] = "<hidden>";

// Whether a JSON member or form field of this name holds a credential: names that end in
// "token", "tokens" or "ticket", whatever their letter case and separators (Token,
// access_token, refresh_token, id_token, identityToken, UserTokens, RpsTicket).
bool is_token_name(std::string_view name);

// The text values of every member with a token name in `value`, at any depth: the
// credentials a request body carries.
std::vector<std::string> token_values_in(const nlohmann::json& value);

// `text`, a reply body that may be cut short or not be JSON at all, with the text value of
// every member with a token name replaced by `hidden_value`.
std::string hide_token_values(std::string_view text);

// `text` with every occurrence of each of `secrets` replaced by `hidden_value`. Values
// shorter than eight characters are no real credentials and are left alone, as hiding them
// would garble the text.
std::string hide_secrets(std::string text, std::vector<std::string> secrets);

}  // namespace velka
