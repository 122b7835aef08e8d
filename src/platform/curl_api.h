#pragma once

#include <curl/curl.h>

#include "util/result.h"

namespace velka::platform {

// The functions of libcurl that the HTTP agent calls. Where the system has libcurl as a
// shared library with its own dependencies (TLS, Kerberos, LDAP, SSH...), loading them costs
// every start several milliseconds before the window's first frame, which needs none of
// them: there the library is loaded by the first request instead. Where it is linked into
// the program, the table holds its functions as they are.
struct CurlApi {
  decltype(&curl_global_init) global_init;
  decltype(&curl_easy_init) easy_init;
  decltype(&curl_easy_cleanup) easy_cleanup;
  decltype(&curl_easy_reset) easy_reset;
  decltype(&curl_easy_setopt) easy_setopt;
  decltype(&curl_easy_getinfo) easy_getinfo;
  decltype(&curl_easy_strerror) easy_strerror;
  decltype(&curl_multi_init) multi_init;
  decltype(&curl_multi_cleanup) multi_cleanup;
  decltype(&curl_multi_add_handle) multi_add_handle;
  decltype(&curl_multi_remove_handle) multi_remove_handle;
  decltype(&curl_multi_perform) multi_perform;
  decltype(&curl_multi_poll) multi_poll;
  decltype(&curl_multi_info_read) multi_info_read;
  decltype(&curl_multi_strerror) multi_strerror;
  decltype(&curl_slist_append) slist_append;
  decltype(&curl_slist_free_all) slist_free_all;
  decltype(&curl_url) url;
  decltype(&curl_url_set) url_set;
  decltype(&curl_url_get) url_get;
  decltype(&curl_url_cleanup) url_cleanup;
  decltype(&curl_free) free;
};

// The table, made once for the process by the first caller (later callers wait for it);
// an error naming libcurl when the library or one of its functions cannot be loaded.
const Result<CurlApi>& curl_api();

}  // namespace velka::platform
