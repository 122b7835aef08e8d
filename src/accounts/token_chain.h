#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "accounts/microsoft_endpoints.h"
#include "accounts/ms_account.h"
#include "net/http_agent.h"
#include "util/clock.h"
#include "util/result.h"

namespace velka {

// The largest reply of the sign-in services the chain reads; a real one is a few KiB.
inline constexpr std::size_t max_sign_in_reply_bytes = 1024 * 1024;

// Where the chain sends its requests, through which agent, where the key that seals the
// refresh token lives, and the clock that dates the new token.
struct TokenChainContext {
  MicrosoftEndpoints endpoints;
  std::filesystem::path seal_key_folder;
  net::HttpAgent agent{};
  Clock clock{};
};

// The token endpoint's forms: an authorization code from the sign-in window, or a stored
// refresh token.
std::vector<net::FormField> code_token_form(const MicrosoftEndpoints& endpoints,
                                            std::string_view code);
std::vector<net::FormField> refresh_token_form(const MicrosoftEndpoints& endpoints,
                                               std::string_view refresh_token);

// Turns an authorization code into a signed-in account: the token request with the code
// form, then `microsoft_sign_in`. Blocks; call it off the UI thread.
Result<MsAccount> exchange_auth_code(const TokenChainContext& context, std::string_view code);

// From the token endpoint's reply to the account: Xbox Live user token, XSTS token, game
// login and profile; the new refresh token sealed for the current user.
Result<MsAccount> microsoft_sign_in(const TokenChainContext& context,
                                    const nlohmann::json& token_reply);

// POSTs the pairs, in their order, as a form to the token endpoint; the reply's members the
// chain uses (the tokens, their lifetime, the error's description) as JSON.
Result<nlohmann::json> post_token_form(const TokenChainContext& context,
                                       const std::vector<net::FormField>& pairs);

// POSTs `body` as compact JSON with sorted keys; the reply's members the chain uses as JSON.
Result<nlohmann::json> post_json(const net::HttpAgent& agent, const std::string& url,
                                 const nlohmann::json& body);

// "HTTP {status}: {start of the body}" for an error status, else the transport's text. The
// body shows no credential: the values of token-named members are hidden, and so is each of
// `secrets` (what the request sent), should the service echo it.
std::string http_error_text(const net::HttpError& error,
                            const std::vector<std::string>& secrets = {});

// now + expires_in - 300, held at the ends of the 64-bit range instead of overflowing.
std::int64_t account_expires_at(std::int64_t now, std::int64_t expires_in);

}  // namespace velka
