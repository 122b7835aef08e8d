#pragma once

#include <optional>
#include <string>

#include "net/http_agent.h"
#include "util/result.h"

namespace velka::net {

// The outcome of one request to one address, redirects not followed.
struct Exchange {
  long status = 0;
  std::optional<std::string> redirect_target;  // the Location, made absolute
  std::string body;  // what the sink did not take: an error status's body, or all of it
};

// Sends `request` over libcurl handles lent to it alone, whose connections stay open for
// the next request that borrows them (mostly the same thread's next one). The body of a
// reply below 400 that is not a redirect goes to `sink` when one is given.
Result<Exchange> exchange_once(const HttpRequest& request, const HttpAgentOptions& options,
                               const BodySink* sink);

}  // namespace velka::net
