#include "platform/curl_api.h"

#include "platform/loadable_module.h"

namespace velka::platform {
namespace {

// The library's name as its package installs it: the soname of the ABI the headers describe.
constexpr const char* curl_library = "libcurl.so.4";

template <typename Function>
Status resolve(Function& function, const char* name) {
  Result<void*> address = load_module_symbol(curl_library, name);
  if (!address) return fail("could not load libcurl ({}): {}", curl_library, address.error());
  function = reinterpret_cast<Function>(*address);
  return {};
}

Result<CurlApi> load_curl_api() {
  CurlApi api{};
  for (const Status& resolved : {
           resolve(api.global_init, "curl_global_init"),
           resolve(api.easy_init, "curl_easy_init"),
           resolve(api.easy_cleanup, "curl_easy_cleanup"),
           resolve(api.easy_reset, "curl_easy_reset"),
           resolve(api.easy_setopt, "curl_easy_setopt"),
           resolve(api.easy_getinfo, "curl_easy_getinfo"),
           resolve(api.easy_strerror, "curl_easy_strerror"),
           resolve(api.multi_init, "curl_multi_init"),
           resolve(api.multi_cleanup, "curl_multi_cleanup"),
           resolve(api.multi_add_handle, "curl_multi_add_handle"),
           resolve(api.multi_remove_handle, "curl_multi_remove_handle"),
           resolve(api.multi_perform, "curl_multi_perform"),
           resolve(api.multi_poll, "curl_multi_poll"),
           resolve(api.multi_info_read, "curl_multi_info_read"),
           resolve(api.multi_strerror, "curl_multi_strerror"),
           resolve(api.slist_append, "curl_slist_append"),
           resolve(api.slist_free_all, "curl_slist_free_all"),
           resolve(api.url, "curl_url"),
           resolve(api.url_set, "curl_url_set"),
           resolve(api.url_get, "curl_url_get"),
           resolve(api.url_cleanup, "curl_url_cleanup"),
           resolve(api.free, "curl_free"),
       }) {
    if (!resolved) return resolved.failure();
  }
  return api;
}

}  // namespace

const Result<CurlApi>& curl_api() {
  static const Result<CurlApi> api = load_curl_api();
  return api;
}

}  // namespace velka::platform
