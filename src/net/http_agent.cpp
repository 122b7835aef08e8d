#include "net/http_agent.h"

#include <fmt/format.h>

#include <exception>
#include <string_view>

#include "net/curl_exchange.h"
#include "net/redirect.h"
#include "platform/curl_api.h"
#include "util/unicode.h"

namespace velka::net {
namespace {

// The library's load and start for the whole process, made once. When either fails, every
// request fails with its reason rather than running on a library that is only half set up.
const Status& curl_started() {
  static const Status started = []() -> Status {
    const Result<platform::CurlApi>& curl = platform::curl_api();
    if (!curl) return curl.failure();
    const CURLcode code = curl->global_init(CURL_GLOBAL_DEFAULT);
    if (code != CURLE_OK) {
      return fail("could not start the HTTP library: {}", curl->easy_strerror(code));
    }
    return {};
  }();
  return started;
}

// application/x-www-form-urlencoded, as browsers send forms: space as '+', every byte
// but letters, digits and "*-._" as %XX.
std::string form_encode(std::string_view text) {
  std::string encoded;
  for (const char c : text) {
    const bool letter_or_digit =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (letter_or_digit || c == '*' || c == '-' || c == '.' || c == '_') {
      encoded += c;
    } else if (c == ' ') {
      encoded += '+';
    } else {
      encoded += fmt::format("%{:02X}", static_cast<unsigned char>(c));
    }
  }
  return encoded;
}

std::string form_body(const std::vector<FormField>& fields) {
  std::string body;
  for (const FormField& field : fields) {
    if (!body.empty()) body += '&';
    body += form_encode(field.name) + '=' + form_encode(field.value);
  }
  return body;
}

HttpError no_reply(Error error) {
  return HttpError{std::move(error.message), 0, {}, error.kind};
}

HttpError status_error(const std::string& url, int redirects, const std::string& first_url,
                       Exchange exchange) {
  std::string message =
      fmt::format("{}: status code {}", escape_control_characters(url), exchange.status);
  if (redirects > 0) {
    message += fmt::format(" (redirected from {})", escape_control_characters(first_url));
  }
  return HttpError{std::move(message), exchange.status, std::move(exchange.body),
                   ErrorKind::refused};
}

}  // namespace

HttpAgent::HttpAgent(HttpAgentOptions options) : options_(std::move(options)) {}

HttpAgent HttpAgent::with_cancel(CancelToken token) const {
  HttpAgentOptions options = options_;
  options.cancel = std::move(token);
  return HttpAgent(std::move(options));
}

HttpAgent HttpAgent::keeping_error_body(std::size_t bytes) const {
  HttpAgentOptions options = options_;
  options.kept_error_body = bytes;
  return HttpAgent(std::move(options));
}

HttpAgent HttpAgent::limiting_reply(std::size_t bytes) const {
  HttpAgentOptions options = options_;
  options.max_reply_body = bytes;
  return HttpAgent(std::move(options));
}

HttpResult HttpAgent::get(std::string url, HttpHeaders headers) const {
  return send(HttpRequest{std::move(url), std::move(headers), std::nullopt}, nullptr);
}

HttpResult HttpAgent::get_streamed(std::string url, const BodySink& sink,
                                   HttpHeaders headers) const {
  return send(HttpRequest{std::move(url), std::move(headers), std::nullopt}, &sink);
}

HttpResult HttpAgent::post_form(std::string url, const std::vector<FormField>& fields,
                                HttpHeaders headers) const {
  headers.push_back({"Content-Type", "application/x-www-form-urlencoded"});
  return send(HttpRequest{std::move(url), std::move(headers), form_body(fields)}, nullptr);
}

HttpResult HttpAgent::post_json(std::string url, std::string json, HttpHeaders headers) const {
  headers.push_back({"Content-Type", "application/json"});
  return send(HttpRequest{std::move(url), std::move(headers), std::move(json)}, nullptr);
}

HttpResult HttpAgent::send(HttpRequest request, const BodySink* sink) const noexcept {
  // At the first transfer, not when the agent is made: every mode builds one at start,
  // and most never send anything.
  if (const Status& started = curl_started(); !started) return no_reply(started.failure());
  try {
    return follow_redirects(std::move(request), sink);
  } catch (const std::exception& error) {
    return no_reply(Error{error.what()});
  }
}

HttpResult HttpAgent::follow_redirects(HttpRequest request, const BodySink* sink) const {
  const std::string first_url = request.url;
  for (int redirects = 0;; ++redirects) {
    auto exchange = exchange_once(request, options_, sink);
    if (!exchange) return no_reply(exchange.failure());
    if (is_redirect_status(exchange->status) && exchange->redirect_target) {
      auto next = redirected_request(std::move(request), exchange->status,
                                     *exchange->redirect_target, redirects);
      if (!next) return no_reply(next.failure());
      request = std::move(*next);
      continue;
    }
    // A redirect without an address to follow, or a 3xx that is no redirect, is no reply.
    if (exchange->status >= 300 && exchange->status < 400) {
      return no_reply(fail(ErrorKind::refused, "{}: status code {} with no redirect to follow",
                           request.url, exchange->status));
    }
    if (exchange->status >= 400) {
      return status_error(request.url, redirects, first_url, std::move(*exchange));
    }
    return HttpReply{exchange->status, std::move(request.url), std::move(exchange->body)};
  }
}

const HttpAgent& http_agent() {
  static const HttpAgent agent;
  return agent;
}

}  // namespace velka::net
