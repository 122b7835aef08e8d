#include "net/redirect.h"

#include <algorithm>
#include <cctype>

namespace velka::net {
namespace {

bool same_ascii_text(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

bool has_scheme(std::string_view url, std::string_view scheme) {
  return url.size() > scheme.size() + 3 && same_ascii_text(url.substr(0, scheme.size()), scheme) &&
         url.substr(scheme.size(), 3) == "://";
}

void drop_header(HttpHeaders& headers, std::string_view name) {
  std::erase_if(headers,
                [name](const HttpHeader& header) { return same_ascii_text(header.name, name); });
}

}  // namespace

bool is_redirect_status(long status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

Result<HttpRequest> redirected_request(HttpRequest request, long status, std::string_view target,
                                       int redirects_followed) {
  if (redirects_followed >= max_redirects) {
    return fail(ErrorKind::refused, "{}: too many redirects (more than {})", request.url,
                max_redirects);
  }
  if (!has_scheme(target, "http") && !has_scheme(target, "https")) {
    return fail(ErrorKind::refused, "{}: refused redirect to {}: only http and https are followed",
                request.url, target);
  }
  if (has_scheme(request.url, "https") && has_scheme(target, "http")) {
    return fail(ErrorKind::refused, "{}: refused redirect from https to plain http {}", request.url,
                target);
  }
  if (request.body && (status == 307 || status == 308)) {
    return fail(ErrorKind::refused,
                "{}: refused redirect {} to {}: it would send the request body again", request.url,
                status, target);
  }
  if (request.body) {
    request.body.reset();
    drop_header(request.headers, "Content-Type");
  }
  drop_header(request.headers, "Authorization");
  request.url = target;
  return request;
}

}  // namespace velka::net
