#pragma once

#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "util/result.h"

namespace velka::net {

struct HttpHeader {
  std::string name;
  std::string value;
};
using HttpHeaders = std::vector<HttpHeader>;

// One request as sent to one address; a request with a body is a POST, else a GET.
struct HttpRequest {
  std::string url;
  HttpHeaders headers;
  std::optional<std::string> body;
};

// A reply with a status below 400, after redirects.
struct HttpReply {
  long status = 0;
  std::string url;   // the address that gave the reply
  std::string body;  // empty when the body went to a sink
};

// Why a request gave no reply: the transport's error text, a refused redirect, or an
// error status with its reply kept so that callers can show what the server said.
struct HttpError {
  std::string message;
  long status = 0;   // the error status; 0 when there was no reply to give one
  std::string body;  // the error status's reply body
  ErrorKind kind = ErrorKind::internal;  // offline without a reply, refused with an error status
};

class [[nodiscard]] HttpResult {
 public:
  HttpResult(HttpReply reply) : state_(std::move(reply)) {}
  HttpResult(HttpError error) : state_(std::move(error)) {}

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  HttpReply& value() & { return std::get<0>(state_); }
  const HttpReply& value() const& { return std::get<0>(state_); }
  HttpReply* operator->() { return &value(); }
  const HttpReply* operator->() const { return &value(); }

  const HttpError& error() const { return std::get<1>(state_); }

 private:
  std::variant<HttpReply, HttpError> state_;
};

}  // namespace velka::net
