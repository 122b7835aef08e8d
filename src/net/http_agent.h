#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/http_types.h"
#include "util/cancel_token.h"
#include "util/result.h"

namespace velka::net {

inline constexpr char user_agent[] = "VelkaClient/1.0 (Minecraft launcher)";

struct HttpAgentOptions {
  std::chrono::milliseconds connect_timeout = std::chrono::seconds(15);
  // A reply that stays silent this long, counted from the request or from the last byte
  // received, fails; a slow reply whose bytes keep coming never does.
  std::chrono::seconds read_silence = std::chrono::seconds(90);
  // Once cancelled, transfers under way stop within a twentieth of a second and new ones
  // fail with `cancelled_text`.
  std::optional<CancelToken> cancel = std::nullopt;
  // Of an error status's body, the first bytes kept for the caller to show; the reading
  // stops there and the connection is closed. One byte more than the sign-in chain shows,
  // so it can still tell an oversized page from a large one.
  std::size_t kept_error_body = 10 * 1024 * 1024 + 1;
  // A reply held in memory fails once its body passes this.
  std::size_t max_reply_body = 64 * 1024 * 1024;
};

inline constexpr char cancelled_text[] = "cancelled";

// Takes each piece of a reply body as it arrives; an error stops the transfer and
// becomes the request's error text.
using BodySink = std::function<Status(std::string_view piece)>;

struct FormField {
  std::string name;
  std::string value;
};

// Every HTTP request of the launcher: one identification, time-outs, no proxy whatever
// the environment says, redirects followed by hand (see `redirected_request`), TLS checked
// against the system's certificate authorities. Connections stay open between requests, and
// a thread's next request mostly finds its last one's. Safe to use from any number of
// threads; never throws.
class HttpAgent {
 public:
  explicit HttpAgent(HttpAgentOptions options = {});

  // Replies held in memory (all but `get_streamed`'s) fail beyond `max_reply_body`.
  HttpResult get(std::string url, HttpHeaders headers = {}) const;
  // The body goes to `sink` instead of the reply; an error status's body stays in the error.
  HttpResult get_streamed(std::string url, const BodySink& sink, HttpHeaders headers = {}) const;
  HttpResult post_form(std::string url, const std::vector<FormField>& fields,
                       HttpHeaders headers = {}) const;
  HttpResult post_json(std::string url, std::string json, HttpHeaders headers = {}) const;

  // The same agent, whose requests stop once `token` is cancelled: how a background job
  // makes its network transfers end with it.
  HttpAgent with_cancel(CancelToken token) const;
  // The same agent, keeping `bytes` of an error status's body: 0 for a caller that shows
  // none, so that a slow or endless error page does not hold it.
  HttpAgent keeping_error_body(std::size_t bytes) const;
  // The same agent, whose replies held in memory fail beyond `bytes`.
  HttpAgent limiting_reply(std::size_t bytes) const;

 private:
  HttpResult send(HttpRequest request, const BodySink* sink) const noexcept;
  HttpResult follow_redirects(HttpRequest request, const BodySink* sink) const;

  HttpAgentOptions options_;
};

// The agent of this process, built by the first caller from any thread.
const HttpAgent& http_agent();

}  // namespace velka::net
