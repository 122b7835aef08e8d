/*
 * Signs a Microsoft account in to the game through a chain of requests. The token endpoint's reply
 * gives a Microsoft access token, which is turned into an Xbox Live user token, then an XSTS token
 * with its user hash, then a game access token, and finally the profile's id and name. Every reply
 * goes through read_reply, which keeps only the members named by reply_shape plus the raw body for
 * error texts, and every quoted body passes through shown_body so credentials stay hidden. Each
 * step returns at the first failure, so a later step only runs with the earlier step's token in
 * hand. At the end, the refresh token is sealed for the current user, and the expiry is taken from
 * the clock and the game login's lifetime.
 */
#include "accounts/token_chain.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>

#include "accounts/token_redaction.h"
#include "platform/user_seal.h"
#include "util/base64.h"
#include "util/json_document.h"
#include "util/unicode.h"

namespace velka {
namespace {

using nlohmann::json;

// An error body longer than this is not shown at all; of a shorter one, the first
// `error_body_characters`.
constexpr std::size_t max_error_body_bytes = 10 * 1024 * 1024;
constexpr std::size_t error_body_characters = 240;
// This value, one day in seconds, is used by expires_in_of whenever the reply has no usable
// integer lifetime.
constexpr std::int64_t default_expires_in = 86400;
// account_expires_at subtracts this, so the stored expiry lies 300 seconds before the lifetime the
// service granted.
constexpr std::int64_t expiry_margin = 300;

// xsts_refusal searches for this code and the next one anywhere in an XSTS failure's text; each
// match chooses its own refusal message.
constexpr char no_xbox_profile_code[] = "2148916233";
constexpr char child_account_code[] = "2148916238";

std::string compact(const json& value) {
  // The output is compact, with no indentation, and non-ASCII is left as is. Invalid UTF-8 is
  // replaced instead of throwing, and objects come out with sorted keys.
  return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

// The values of the chain's replies it uses; the rest of a reply is read and dropped, so a
// wide one costs no tree of tens of times its size.
const JsonShape& reply_shape() {
  // Only element 0 of the xui array is given a shape. This matches xbox_token, which reads
  // xui.front() and nothing else.
  static const JsonShape claim = json_members({{"uhs", &json_scalar()}});
  static const JsonShape claims = {
      .member = {}, .element = [](std::size_t index) { return index == 0 ? &claim : nullptr; }};
  static const JsonShape display_claims = json_members({{"xui", &claims}});
  static const JsonShape shape = json_members({{"access_token", &json_scalar()},
                                               {"refresh_token", &json_scalar()},
                                               {"error_description", &json_scalar()},
                                               {"expires_in", &json_scalar()},
                                               {"Token", &json_scalar()},
                                               {"DisplayClaims", &display_claims},
                                               {"id", &json_scalar()},
                                               {"name", &json_scalar()}});
  return shape;
}

// The start of a reply's text as an error text shows it, without the credentials it holds
// or that the request sent (`secrets`).
std::string shown_body(std::string_view body, const std::vector<std::string>& secrets) {
  // Hiding runs before the 240-character cut. If the cut came first, a secret crossing the cut
  // would no longer match whole, and its start would show.
  return lossy_utf8(hide_secrets(hide_token_values(body), secrets), error_body_characters);
}

// A reply: the values of it the chain uses, and its text for an error to quote.
struct Reply {
  json kept;
  std::string body;
};

// The reader's fault description quotes what it last read, which may be a credential.
Result<json> read_json(std::string_view body, const std::vector<std::string>& secrets) {
  // If parsing fails, the reader's description is passed through hide_secrets before it becomes
  // the error message.
  Result<json> value = parse_json_kept(body, reply_shape());
  if (!value) {
    return fail(ErrorKind::invalid, "Failed to read JSON: {}",
                hide_secrets(value.error(), secrets));
  }
  return value;
}

Result<Reply> read_reply(net::HttpResult result, const std::vector<std::string>& secrets) {
  // A transport or status failure keeps its error kind. Its text quotes the body with the
  // request's secrets hidden.
  if (!result) return Error{http_error_text(result.error(), secrets), result.error().kind};
  auto kept = read_json(result->body, secrets);
  if (!kept) return kept.failure();
  // The body is moved only after parsing, so an error built later can still quote the full reply
  // text.
  return Reply{std::move(*kept), std::move(result->body)};
}

// The agent for the chain's requests: a real reply is a few KiB.
net::HttpAgent sign_in_agent(const net::HttpAgent& agent) {
  return agent.limiting_reply(max_sign_in_reply_bytes);
}

Result<Reply> send_json(const net::HttpAgent& agent, const std::string& url, const json& body) {
  // The secrets are the token-named values of the JSON that was sent. If the service echoes them
  // back, they are hidden from the error text.
  return read_reply(
      sign_in_agent(agent).post_json(url, compact(body), {{"Accept", "application/json"}}),
      token_values_in(body));
}

// The credentials a form carries: the authorization code and any token.
std::vector<std::string> form_secrets(const std::vector<net::FormField>& pairs) {
  std::vector<std::string> secrets;
  for (const net::FormField& pair : pairs) {
    // For example, refresh_token ("refreshtoken" ends in "token") is collected, while client_id,
    // grant_type, redirect_uri and scope are not.
    if (pair.name == "code" || is_token_name(pair.name)) secrets.push_back(pair.value);
  }
  return secrets;
}

// The returned pointer points into `value` and is only valid while it lives. It is null for a
// non-object, a missing member, or a non-string member.
const std::string* text_at(const json& value, const char* key) {
  if (!value.is_object()) return nullptr;
  const auto found = value.find(key);
  if (found == value.end() || !found->is_string()) return nullptr;
  return &found->get_ref<const std::string&>();
}

// An Xbox Live reply's token with the user hash at DisplayClaims.xui[0].uhs.
struct XboxToken {
  std::string token;
  std::string user_hash;
};

// Returns a value only when Token is a string, DisplayClaims is an object, and xui is a non-empty
// array whose first element has a string uhs. Callers turn any other reply into an "unexpected"
// error.
std::optional<XboxToken> xbox_token(const json& reply) {
  const std::string* token = text_at(reply, "Token");
  if (token == nullptr) return std::nullopt;
  const auto claims = reply.find("DisplayClaims");
  if (claims == reply.end() || !claims->is_object()) return std::nullopt;
  const auto xui = claims->find("xui");
  if (xui == claims->end() || !xui->is_array() || xui->empty()) return std::nullopt;
  const std::string* user_hash = text_at(xui->front(), "uhs");
  if (user_hash == nullptr) return std::nullopt;
  return XboxToken{*token, *user_hash};
}

json user_token_body(const std::string& ticket) {
  json properties = json::object();
  properties["AuthMethod"] = "RPS";
  properties["RpsTicket"] = ticket;
  properties["SiteName"] = xbox_live_site_name;
  json body = json::object();
  body["Properties"] = std::move(properties);
  body["RelyingParty"] = xbox_live_relying_party;
  body["TokenType"] = "JWT";
  return body;
}

json xsts_body(const std::string& user_token) {
  json properties = json::object();
  properties["SandboxId"] = "RETAIL";
  properties["UserTokens"] = json::array({user_token});
  json body = json::object();
  body["Properties"] = std::move(properties);
  body["RelyingParty"] = xsts_relying_party;
  body["TokenType"] = "JWT";
  return body;
}

// Microsoft's token is accepted either bare or with "d=" in front, depending on how the
// account signed in; the first form that works wins.
Result<std::string> xbox_user_token(const net::HttpAgent& agent, const std::string& url,
                                    const std::string& microsoft_token) {
  Error last_error;
  // There are at most two requests, bare first and then with "d=" in front. The first reply that
  // carries a token returns at once.
  for (const std::string& ticket : {microsoft_token, "d=" + microsoft_token}) {
    const auto reply = send_json(agent, url, user_token_body(ticket));
    if (!reply) {
      // A failed request does not end the loop. If both forms fail, only the second attempt's
      // error survives in last_error.
      last_error = reply.failure();
      continue;
    }
    if (auto token = xbox_token(reply->kept)) return std::move(token->token);
    last_error =
        fail(ErrorKind::invalid, "unexpected Xbox reply: {}", shown_body(reply->body, {ticket}));
  }
  return fail(last_error.kind, "Xbox Live sign in failed: {}", last_error.message);
}

Error xsts_refusal(const Error& error) {
  const std::string& error_text = error.message;
  // The message comes from http_error_text, so a code is found only within the first 240
  // characters of the shown body. It is also not found for a body over 10 MiB, which is shown
  // empty.
  if (error_text.find(no_xbox_profile_code) != std::string::npos) {
    return fail(ErrorKind::refused,
                "this Microsoft account has no Xbox profile yet, create one on xbox.com first");
  }
  if (error_text.find(child_account_code) != std::string::npos) {
    return fail(ErrorKind::refused,
                "this is a child account, it must be added to a family by an adult first");
  }
  return fail(error.kind, "Xbox security token failed: {}", error_text);
}

Result<XboxToken> xsts_token(const net::HttpAgent& agent, const std::string& url,
                             const std::string& user_token) {
  const auto reply = send_json(agent, url, xsts_body(user_token));
  // Only failed requests are examined for refusal codes. A successful reply that lacks a token
  // gets the "unexpected XSTS reply" error below.
  if (!reply) return xsts_refusal(reply.failure());
  auto token = xbox_token(reply->kept);
  if (!token) {
    return fail(ErrorKind::invalid, "unexpected XSTS reply: {}",
                shown_body(reply->body, {user_token}));
  }
  return std::move(*token);
}

std::int64_t expires_in_of(const json& reply) {
  const auto found = reply.find("expires_in");
  if (found == reply.end()) return default_expires_in;
  // An unsigned value is tested first because is_number_integer is also true for unsigned numbers.
  // For example, 18446744073709551615 does not fit int64 and falls back to 86400.
  if (found->is_number_unsigned()) {
    const auto value = found->get<std::uint64_t>();
    if (value <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
      return static_cast<std::int64_t>(value);
    }
    return default_expires_in;
  }
  // A signed integer, negative ones included, is returned as is: -5 stays -5. Floats, strings and
  // other types fall back to 86400.
  if (found->is_number_integer()) return found->get<std::int64_t>();
  return default_expires_in;
}

struct GameLogin {
  std::string access_token;
  std::int64_t expires_in;
};

Result<GameLogin> game_login(const net::HttpAgent& agent, const std::string& url,
                             const XboxToken& xsts) {
  // The identity token is "XBL3.0 x=" followed by the user hash, a semicolon and the XSTS token.
  const std::string identity_token = fmt::format("XBL3.0 x={};{}", xsts.user_hash, xsts.token);
  json body = json::object();
  body["identityToken"] = identity_token;
  const auto reply = send_json(agent, url, body);
  if (!reply) return fail(reply.error_kind(), "Minecraft sign in failed: {}", reply.error());
  const std::string* access_token = text_at(reply->kept, "access_token");
  if (access_token == nullptr) {
    return fail(ErrorKind::invalid, "unexpected Minecraft reply: {}",
                shown_body(reply->body, {identity_token, xsts.token}));
  }
  return GameLogin{*access_token, expires_in_of(reply->kept)};
}

struct GameProfile {
  std::string id;
  std::string name;
};

Result<GameProfile> game_profile(const net::HttpAgent& agent, const std::string& url,
                                 const std::string& access_token) {
  auto reply = sign_in_agent(agent).get(url, {{"Authorization", "Bearer " + access_token}});
  // A 404 means the account owns no game. It becomes a refusal before the reply is read; every
  // other failure goes through read_reply.
  if (!reply && reply.error().status == 404) {
    return fail(ErrorKind::refused, "this Microsoft account does not own Minecraft Java Edition");
  }
  const auto profile = read_reply(std::move(reply), {access_token});
  if (!profile) return profile.failure();
  const std::string* id = text_at(profile->kept, "id");
  const std::string* name = text_at(profile->kept, "name");
  if (id == nullptr || name == nullptr) {
    return fail(ErrorKind::invalid, "no Minecraft profile on this account: {}",
                shown_body(profile->body, {access_token}));
  }
  return GameProfile{*id, *name};
}

// Sealing can fail (no key folder, say) without failing the sign-in: the account then
// simply cannot be refreshed later.
std::string protect_refresh_token(const std::string& refresh_token,
                                  const std::filesystem::path& key_folder) {
  const auto sealed = platform::seal_for_user(refresh_token, key_folder);
  // A failed seal becomes an empty text, and the sign-in still succeeds.
  return sealed ? base64_encode(*sealed) : std::string();
}

std::vector<net::FormField> token_form(const MicrosoftEndpoints& endpoints, net::FormField grant,
                                       const char* grant_type) {
  // The pairs are in a fixed order, which post_token_form keeps when it sends them.
  return {{"client_id", microsoft_client_id},
          std::move(grant),
          {"grant_type", grant_type},
          {"redirect_uri", endpoints.redirect},
          {"scope", microsoft_scope}};
}

}  // namespace

std::vector<net::FormField> code_token_form(const MicrosoftEndpoints& endpoints,
                                            std::string_view code) {
  return token_form(endpoints, {"code", std::string(code)}, "authorization_code");
}

std::vector<net::FormField> refresh_token_form(const MicrosoftEndpoints& endpoints,
                                               std::string_view refresh_token) {
  return token_form(endpoints, {"refresh_token", std::string(refresh_token)}, "refresh_token");
}

Result<MsAccount> exchange_auth_code(const TokenChainContext& context, std::string_view code) {
  const auto reply = post_token_form(context, code_token_form(context.endpoints, code));
  if (!reply) return reply.failure();
  return microsoft_sign_in(context, *reply);
}

Result<MsAccount> microsoft_sign_in(const TokenChainContext& context, const json& token_reply) {
  const std::string* microsoft_token = text_at(token_reply, "access_token");
  // Without an access token nothing else can run. The service's error_description is quoted when
  // it is a string, otherwise "unknown error" is used.
  if (microsoft_token == nullptr) {
    const std::string* description = text_at(token_reply, "error_description");
    return fail(ErrorKind::refused, "Microsoft did not return a token: {}",
                description != nullptr ? *description : "unknown error");
  }
  // The refresh token is optional; when absent it reaches protect_refresh_token as an empty text.
  const std::string* refresh_token = text_at(token_reply, "refresh_token");

  const MicrosoftEndpoints& endpoints = context.endpoints;
  // Each request needs the previous one's result: the Microsoft token, then the user token, then
  // the XSTS token and hash, then the game token.
  const auto user_token = xbox_user_token(context.agent, endpoints.user_token, *microsoft_token);
  if (!user_token) return user_token.failure();
  const auto xsts = xsts_token(context.agent, endpoints.xsts_token, *user_token);
  if (!xsts) return xsts.failure();
  const auto login = game_login(context.agent, endpoints.game_login, *xsts);
  if (!login) return login.failure();
  const auto profile = game_profile(context.agent, endpoints.profile, login->access_token);
  if (!profile) return profile.failure();

  return MsAccount{
      profile->name,
      profile->id,
      login->access_token,
      account_expires_at(context.clock.unix_seconds(), login->expires_in),
      protect_refresh_token(refresh_token != nullptr ? *refresh_token : std::string(),
                            context.seal_key_folder),
  };
}

Result<json> post_token_form(const TokenChainContext& context,
                             const std::vector<net::FormField>& pairs) {
  // The form's code and tokens are hidden from any error text quoting the reply.
  auto reply = read_reply(sign_in_agent(context.agent).post_form(context.endpoints.token, pairs),
                          form_secrets(pairs));
  if (!reply) return reply.failure();
  return std::move(reply->kept);
}

Result<json> post_json(const net::HttpAgent& agent, const std::string& url, const json& body) {
  auto reply = send_json(agent, url, body);
  if (!reply) return reply.failure();
  return std::move(reply->kept);
}

std::string http_error_text(const net::HttpError& error, const std::vector<std::string>& secrets) {
  // Status 0 marks a failure with no HTTP status, and the transport's own message is returned
  // unchanged.
  if (error.status == 0) return error.message;
  const std::string_view body =
      error.body.size() > max_error_body_bytes ? std::string_view() : error.body;
  return fmt::format("HTTP {}: {}", error.status, shown_body(body, secrets));
}

std::int64_t account_expires_at(std::int64_t now, std::int64_t expires_in) {
  // The sum is computed in 128 bits, so two int64 inputs minus 300 cannot overflow. For example,
  // now 1000 and expires_in 3600 give 4300, while expires_in at the int64 maximum with a positive
  // now is clamped to the maximum.
  __extension__ typedef __int128 Wide;
  const Wide exact = Wide{now} + expires_in - expiry_margin;
  const Wide lowest = std::numeric_limits<std::int64_t>::min();
  const Wide highest = std::numeric_limits<std::int64_t>::max();
  return static_cast<std::int64_t>(std::clamp(exact, lowest, highest));
}

}  // namespace velka
