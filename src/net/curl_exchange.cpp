#include "net/curl_exchange.h"

#include <curl/curl.h>

#include <exception>
#include <memory>

#include "net/redirect.h"

namespace velka::net {
namespace {

// An error page is kept for the caller to show, not to fill the memory; one byte more than
// the sign-in chain shows, so it can still tell an oversized page from a large one.
constexpr std::size_t max_error_body = 10 * 1024 * 1024 + 1;
constexpr long read_size = 64 * 1024;

class ThreadCurl {
 public:
  ThreadCurl() : handle_(curl_easy_init()) {}
  ~ThreadCurl() { curl_easy_cleanup(handle_); }
  ThreadCurl(const ThreadCurl&) = delete;
  ThreadCurl& operator=(const ThreadCurl&) = delete;
  CURL* get() const { return handle_; }

 private:
  CURL* handle_;
};

// Lends this thread's handle for one request. Giving it back resets its settings, which
// point into the request, but keeps its open connections for the next request.
class BorrowedCurl {
 public:
  BorrowedCurl() {
    thread_local ThreadCurl curl;
    handle_ = curl.get();
  }
  ~BorrowedCurl() {
    if (handle_ != nullptr) curl_easy_reset(handle_);
  }
  BorrowedCurl(const BorrowedCurl&) = delete;
  BorrowedCurl& operator=(const BorrowedCurl&) = delete;
  CURL* get() const { return handle_; }

 private:
  CURL* handle_;
};

struct HeaderListFree {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using HeaderList = std::unique_ptr<curl_slist, HeaderListFree>;

Result<HeaderList> header_list(const HttpHeaders& headers) {
  HeaderList list;
  const auto append = [&list](const std::string& line) {
    curl_slist* longer = curl_slist_append(list.get(), line.c_str());
    if (longer == nullptr) return false;
    list.release();
    list.reset(longer);
    return true;
  };
  // A POST body goes at once, without waiting for a "100 Continue".
  bool complete = append("Expect:");
  for (const HttpHeader& header : headers) {
    complete = complete && append(header.name + ": " + header.value);
  }
  if (!complete) return fail("out of memory for the request headers");
  return list;
}

long response_status(CURL* curl) {
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  return status;
}

std::optional<std::string> redirect_target(CURL* curl) {
  const char* target = nullptr;
  curl_easy_getinfo(curl, CURLINFO_REDIRECT_URL, &target);
  if (target == nullptr) return std::nullopt;
  return std::string(target);
}

struct Transfer {
  CURL* curl;
  const BodySink* sink;
  std::string body;
  std::optional<std::string> sink_error;

  bool take(std::string_view piece) noexcept {
    try {
      const long status = response_status(curl);
      if (is_redirect_status(status) && redirect_target(curl)) return true;
      if (status >= 400) {
        body.append(piece.substr(0, max_error_body - std::min(body.size(), max_error_body)));
        return true;
      }
      if (sink == nullptr) {
        body.append(piece);
        return true;
      }
      if (Status taken = (*sink)(piece); !taken) {
        sink_error = taken.error();
        return false;
      }
      return true;
    } catch (const std::exception& error) {
      sink_error = error.what();
      return false;
    }
  }
};

// Returning non-zero aborts the transfer; libcurl calls this many times a second.
int on_progress(void* options, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  const auto& cancel = static_cast<const HttpAgentOptions*>(options)->cancel;
  return cancel && cancel->cancelled() ? 1 : 0;
}

std::size_t on_body(char* data, std::size_t, std::size_t count, void* transfer) {
  return static_cast<Transfer*>(transfer)->take(std::string_view(data, count))
             ? count
             : CURL_WRITEFUNC_ERROR;
}

void set_agent_options(CURL* curl, const HttpAgentOptions& options) {
  curl_easy_setopt(curl, CURLOPT_USERAGENT, user_agent);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS,
                   static_cast<long>(options.connect_timeout.count()));
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, static_cast<long>(options.read_silence.count()));
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(curl, CURLOPT_PROXY, "");
  curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_TCP_NODELAY, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(curl, CURLOPT_BUFFERSIZE, read_size);
  if (options.cancel) {
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, on_progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &options);
  }
}

void set_request(CURL* curl, const HttpRequest& request, curl_slist* headers, Transfer& transfer,
                 char* error_text) {
  curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, on_body);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error_text);
  if (request.body) {
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE,
                     static_cast<curl_off_t>(request.body->size()));
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body->data());
  }
}

std::string transport_error_text(CURLcode code, const char* error_text) {
  return error_text[0] != '\0' ? error_text : curl_easy_strerror(code);
}

}  // namespace

Result<Exchange> exchange_once(const HttpRequest& request, const HttpAgentOptions& options,
                               const BodySink* sink) {
  const BorrowedCurl borrowed;
  CURL* curl = borrowed.get();
  if (curl == nullptr) return fail("cannot start an HTTP client");
  if (options.cancel && options.cancel->cancelled()) return fail("{}", cancelled_text);
  auto headers = header_list(request.headers);
  if (!headers) return headers.failure();
  Transfer transfer{curl, sink, {}, std::nullopt};
  char error_text[CURL_ERROR_SIZE] = {};
  set_agent_options(curl, options);
  set_request(curl, request, headers->get(), transfer, error_text);
  const CURLcode code = curl_easy_perform(curl);
  if (transfer.sink_error) return Error{*transfer.sink_error};
  if (code == CURLE_ABORTED_BY_CALLBACK) return fail("{}", cancelled_text);
  if (code != CURLE_OK) return Error{transport_error_text(code, error_text), ErrorKind::offline};
  return Exchange{response_status(curl), redirect_target(curl), std::move(transfer.body)};
}

}  // namespace velka::net
