#include "auth/authorize.h"

#include <fmt/format.h>

#include "util/unicode.h"

namespace velka {
namespace {

bool is_unreserved(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~';
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::optional<std::string> code_in_piece(std::string_view piece) {
  constexpr std::string_view key = "code=";
  if (!piece.starts_with(key)) return std::nullopt;
  std::string code = percent_decode(trim_unicode_whitespace(piece.substr(key.size())));
  if (code.empty()) return std::nullopt;
  return code;
}

}  // namespace

std::string authorize_url(const MicrosoftEndpoints& endpoints) {
  return fmt::format("{}?client_id={}&response_type=code&scope={}&redirect_uri={}",
                     endpoints.authorize, microsoft_client_id, percent_encode(microsoft_scope),
                     percent_encode(endpoints.redirect));
}

std::string percent_encode(std::string_view text) {
  std::string encoded;
  for (const char c : text) {
    if (is_unreserved(c)) {
      encoded += c;
    } else {
      encoded += fmt::format("%{:02X}", static_cast<unsigned char>(c));
    }
  }
  return encoded;
}

std::string percent_decode(std::string_view text) {
  std::string decoded;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && hex_value(text[i + 1]) >= 0 &&
        hex_value(text[i + 2]) >= 0) {
      decoded += static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2]));
      i += 2;
    } else {
      decoded += text[i];
    }
  }
  if (!is_valid_utf8(decoded)) return std::string(text);
  return decoded;
}

std::optional<std::string> parse_redirect(std::string_view address) {
  address = trim_unicode_whitespace(address);
  const std::size_t question = address.find('?');
  if (question == std::string_view::npos) return std::nullopt;
  std::string_view query = address.substr(question + 1);
  query = query.substr(0, query.find('#'));
  while (true) {
    const std::size_t amp = query.find('&');
    if (auto code = code_in_piece(query.substr(0, amp))) return code;
    if (amp == std::string_view::npos) return std::nullopt;
    query.remove_prefix(amp + 1);
  }
}

}  // namespace velka
