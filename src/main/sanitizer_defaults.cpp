// Built into sanitizer builds only. WebKitGTK's threads carry dynamic thread-local storage
// that this compiler's leak checker misreads at exit, which crashes the check and turns
// every sign-in window's exit code into 1. Without the interception the checker skips that
// storage; the leaks it could hide are inside system libraries.
extern "C" const char* __asan_default_options() {
  return "intercept_tls_get_addr=0";
}
