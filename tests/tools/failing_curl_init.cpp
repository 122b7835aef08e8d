// libcurl whose start fails: loaded in its place, this library gives its own curl_global_init,
// which fails as the real one can where the system's TLS or sockets cannot be set up, and
// every other function from the real libcurl it depends on.
#include <curl/curl.h>

extern "C" CURLcode curl_global_init(long /*flags*/) {
  return CURLE_FAILED_INIT;
}
