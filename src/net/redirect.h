#pragma once

#include <string_view>

#include "net/http_types.h"
#include "util/result.h"

namespace velka::net {

inline constexpr int max_redirects = 5;

// 301, 302, 303, 307 and 308: the statuses whose Location is followed.
bool is_redirect_status(long status);

// The request to send to `target` (an absolute address) after `request` was answered
// with the redirect `status`, `redirects_followed` redirects into its chain. Credentials
// stay behind, a body is never sent twice, https never falls back to http, and a chain
// longer than `max_redirects` is refused.
Result<HttpRequest> redirected_request(HttpRequest request, long status, std::string_view target,
                                       int redirects_followed);

}  // namespace velka::net
