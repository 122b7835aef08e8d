// Error texts of the sign-in quote what the services answered, and end up in the status
// line and in login-result.txt. These helpers keep every credential out of them: the values
// of token-named members, and anything the request itself carried as a credential should
// a service echo it.

#include "accounts/token_redaction.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>

namespace velka {
namespace {

constexpr std::size_t shortest_secret = 8;

bool is_json_white_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

std::size_t skip_white_space(std::string_view text, std::size_t at) {
  while (at < text.size() && is_json_white_space(text[at])) ++at;
  return at;
}

// The index just past the string literal that opens at `start`, or the end of the text when
// it is cut short.
std::size_t string_end(std::string_view text, std::size_t start) {
  for (std::size_t at = start + 1; at < text.size(); ++at) {
    if (text[at] == '\\') {
      ++at;
    } else if (text[at] == '"') {
      return at + 1;
    }
  }
  return text.size();
}

void collect_token_values(const nlohmann::json& value, bool under_token_name,
                          std::vector<std::string>& values) {
  if (value.is_string()) {
    if (under_token_name) values.push_back(value.get<std::string>());
  } else if (value.is_object()) {
    for (const auto& [name, member] : value.items()) {
      collect_token_values(member, under_token_name || is_token_name(name), values);
    }
  } else if (value.is_array()) {
    for (const auto& element : value) collect_token_values(element, under_token_name, values);
  }
}

}  // namespace

bool is_token_name(std::string_view name) {
  std::string letters;
  for (const char c : name) {
    if (std::isalnum(static_cast<unsigned char>(c))) {
      letters += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
  }
  return letters.ends_with("token") || letters.ends_with("tokens") || letters.ends_with("ticket");
}

std::vector<std::string> token_values_in(const nlohmann::json& value) {
  std::vector<std::string> values;
  collect_token_values(value, false, values);
  return values;
}

std::string hide_token_values(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  std::size_t at = 0;
  while (at < text.size()) {
    if (text[at] != '"') {
      shown += text[at++];
      continue;
    }
    const std::size_t name_end = string_end(text, at);
    const std::string_view literal = text.substr(at, name_end - at);
    shown += literal;
    at = name_end;
    const std::size_t colon = skip_white_space(text, at);
    if (colon >= text.size() || text[colon] != ':' || literal.size() < 2 ||
        !is_token_name(literal.substr(1, literal.size() - 2))) {
      continue;
    }
    const std::size_t value = skip_white_space(text, colon + 1);
    if (value >= text.size() || text[value] != '"') continue;
    shown += text.substr(at, value - at);
    shown += fmt::format("\"{}\"", hidden_value);
    at = string_end(text, value);
  }
  return shown;
}

std::string hide_secrets(std::string text, std::vector<std::string> secrets) {
  // The longest first, so that a secret holding another one is hidden whole.
  std::ranges::sort(secrets,
                    [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
  for (const std::string& secret : secrets) {
    if (secret.size() < shortest_secret) continue;
    for (std::size_t at = text.find(secret); at != std::string::npos;
         at = text.find(secret, at + std::string_view(hidden_value).size())) {
      text.replace(at, secret.size(), hidden_value);
    }
  }
  return text;
}

}  // namespace velka
