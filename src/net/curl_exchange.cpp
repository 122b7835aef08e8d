#include "net/curl_exchange.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <exception>
#include <memory>
#include <new>
#include <string_view>

#include "net/redirect.h"
#include "platform/curl_api.h"
#include "util/reuse_pool.h"
#include "util/unicode.h"

namespace velka::net {
namespace {

using Clock = std::chrono::steady_clock;

// A reply held whole in memory (documents, the sign-in's answers) is never near this; a
// larger one is refused rather than allowed to take the memory.
constexpr long read_size = 64 * 1024;
// How often a transfer looks at its cancel token and its silence while it waits.
constexpr int check_interval_ms = 50;

// The library's functions; the agent has loaded and started it before any exchange.
const platform::CurlApi& lib() {
  return *platform::curl_api();
}

// An easy handle and the multi handle that runs it, which keeps the open connections
// between requests.
class CurlHandles {
 public:
  CurlHandles() : easy_(lib().easy_init()), multi_(lib().multi_init()) {}
  ~CurlHandles() {
    lib().easy_cleanup(easy_);
    lib().multi_cleanup(multi_);
  }
  CurlHandles(const CurlHandles&) = delete;
  CurlHandles& operator=(const CurlHandles&) = delete;
  CURL* easy() const { return easy_; }
  CURLM* multi() const { return multi_; }

 private:
  CURL* easy_;
  CURLM* multi_;
};

// As many handles as requests ever ran at once. Never destroyed: a request still under way
// on another thread while the process ends keeps its handles.
ReusePool<CurlHandles>& curl_handles() {
  static auto* const pool =
      new ReusePool<CurlHandles>([] { return std::make_unique<CurlHandles>(); });
  return *pool;
}

// Lends handles for one request. Giving them back resets the easy handle's settings, which
// point into the request, but keeps the open connections.
class BorrowedCurl {
 public:
  BorrowedCurl() : handles_(curl_handles().borrow()) {}
  ~BorrowedCurl() {
    if (easy() != nullptr) lib().easy_reset(easy());
  }
  BorrowedCurl(const BorrowedCurl&) = delete;
  BorrowedCurl& operator=(const BorrowedCurl&) = delete;
  CURL* easy() const { return handles_->easy(); }
  CURLM* multi() const { return handles_->multi(); }

 private:
  ReusePool<CurlHandles>::Lease handles_;
};

// The easy handle's membership of the multi handle for one transfer.
class Attached {
 public:
  Attached(CURLM* multi, CURL* easy)
      : multi_(multi), easy_(easy), ok_(lib().multi_add_handle(multi, easy) == CURLM_OK) {}
  ~Attached() {
    if (ok_) lib().multi_remove_handle(multi_, easy_);
  }
  Attached(const Attached&) = delete;
  Attached& operator=(const Attached&) = delete;
  bool ok() const { return ok_; }

 private:
  CURLM* multi_;
  CURL* easy_;
  bool ok_;
};

struct HeaderListFree {
  void operator()(curl_slist* list) const { lib().slist_free_all(list); }
};
using HeaderList = std::unique_ptr<curl_slist, HeaderListFree>;

Result<HeaderList> header_list(const HttpHeaders& headers) {
  HeaderList list;
  const auto append = [&list](const std::string& line) {
    curl_slist* longer = lib().slist_append(list.get(), line.c_str());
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
  lib().easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  return status;
}

// The Location made absolute against the address asked, as the library makes it for a
// redirect whose transfer it completes; a redirect's page is left unread, so it never does.
// A Location that is no address is given as it stands, as the library gives it.
std::optional<std::string> redirect_target(CURL* curl, const std::optional<std::string>& location) {
  const long status = response_status(curl);
  if (!location || status < 300 || status >= 400) return std::nullopt;
  const char* asked = nullptr;
  lib().easy_getinfo(curl, CURLINFO_EFFECTIVE_URL, &asked);
  CURLU* url = lib().url();
  if (url == nullptr) throw std::bad_alloc();
  std::string target = *location;
  char* absolute = nullptr;
  if (asked != nullptr && lib().url_set(url, CURLUPART_URL, asked, 0) == CURLUE_OK &&
      lib().url_set(url, CURLUPART_URL, location->c_str(), CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK &&
      lib().url_get(url, CURLUPART_URL, &absolute, 0) == CURLUE_OK) {
    target = absolute;
    lib().free(absolute);
  }
  lib().url_cleanup(url);
  return target;
}

bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) ==
                  std::tolower(static_cast<unsigned char>(b));
         });
}

std::string_view trimmed_header_value(std::string_view value) {
  constexpr std::string_view blanks = " \t\r\n";
  const std::size_t first = value.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  return value.substr(first, value.find_last_not_of(blanks) - first + 1);
}

struct Transfer {
  CURL* curl;
  const BodySink* sink;
  std::size_t kept_error_body;
  std::size_t max_reply_body;
  std::string body;
  std::optional<std::string> sink_error;
  // Set when the reading stopped because nothing more of the body was wanted: the reply
  // stands, and the library closes the connection, whose rest is never read.
  bool stopped_reading = false;
  // The reply's first non-empty Location, which the library takes for a redirect's too.
  std::optional<std::string> location = std::nullopt;
  // The silence of a reply counts from the request going out or the last byte received,
  // whichever is later; before the connection stands, the connect time-out rules.
  bool connected = false;
  Clock::time_point last_heard = Clock::now();

  void heard() { last_heard = Clock::now(); }

  bool take_header(std::string_view line) noexcept {
    heard();
    constexpr std::string_view location_name = "Location:";
    try {
      if (line.starts_with("HTTP/")) {
        location.reset();  // a new reply, after an interim one
      } else if (!location && starts_with_ignoring_case(line, location_name)) {
        const std::string_view value = trimmed_header_value(line.substr(location_name.size()));
        if (!value.empty()) location = std::string(value);
      }
      return true;
    } catch (const std::exception& error) {
      sink_error = error.what();
      return false;
    }
  }

  bool take(std::string_view piece) noexcept {
    heard();
    try {
      const long status = response_status(curl);
      if (status >= 300 && status < 400) return stop_reading();  // a redirect's page: unread
      if (status >= 400) return keep_error_part(piece);
      if (sink == nullptr) return keep(piece);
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

  bool stop_reading() {
    stopped_reading = true;
    return false;
  }

  // An error page is kept for the caller to show, not to fill the memory or the time: an
  // endless or trickling page ends once its kept part is in.
  bool keep_error_part(std::string_view piece) {
    body.append(piece.substr(0, kept_error_body - std::min(body.size(), kept_error_body)));
    return body.size() < kept_error_body || stop_reading();
  }

  bool keep(std::string_view piece) {
    if (piece.size() > max_reply_body - body.size()) {
      sink_error = fmt::format("the reply is larger than {} MiB", max_reply_body / (1024 * 1024));
      return false;
    }
    body.append(piece);
    return true;
  }
};

std::size_t on_body(char* data, std::size_t, std::size_t count, void* transfer) {
  return static_cast<Transfer*>(transfer)->take(std::string_view(data, count))
             ? count
             : CURL_WRITEFUNC_ERROR;
}

std::size_t on_header(char* data, std::size_t, std::size_t count, void* transfer) {
  return static_cast<Transfer*>(transfer)->take_header(std::string_view(data, count)) ? count : 0;
}

// Called once the connection stands (new or reused), just before the request goes out.
int on_connected(void* transfer, char*, char*, int, int) {
  auto* self = static_cast<Transfer*>(transfer);
  self->connected = true;
  self->heard();
  return CURL_PREREQFUNC_OK;
}

void set_agent_options(CURL* curl, const HttpAgentOptions& options) {
  lib().easy_setopt(curl, CURLOPT_USERAGENT, user_agent);
  lib().easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  lib().easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS,
                    static_cast<long>(options.connect_timeout.count()));
  lib().easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  lib().easy_setopt(curl, CURLOPT_PROXY, "");
  lib().easy_setopt(curl, CURLOPT_NOPROXY, "*");
  lib().easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  lib().easy_setopt(curl, CURLOPT_TCP_NODELAY, 1L);
  lib().easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  lib().easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  lib().easy_setopt(curl, CURLOPT_BUFFERSIZE, read_size);
}

void set_request(CURL* curl, const HttpRequest& request, curl_slist* headers, Transfer& transfer,
                 char* error_text) {
  lib().easy_setopt(curl, CURLOPT_URL, request.url.c_str());
  lib().easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  lib().easy_setopt(curl, CURLOPT_WRITEFUNCTION, on_body);
  lib().easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
  lib().easy_setopt(curl, CURLOPT_HEADERFUNCTION, on_header);
  lib().easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);
  lib().easy_setopt(curl, CURLOPT_PREREQFUNCTION, on_connected);
  lib().easy_setopt(curl, CURLOPT_PREREQDATA, &transfer);
  lib().easy_setopt(curl, CURLOPT_ERRORBUFFER, error_text);
  if (request.body) {
    lib().easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE,
                      static_cast<curl_off_t>(request.body->size()));
    lib().easy_setopt(curl, CURLOPT_POSTFIELDS, request.body->data());
  }
}

// The library's text names the host and address that the request was sent to.
std::string transport_error_text(CURLcode code, const char* error_text) {
  return escape_control_characters(error_text[0] != '\0' ? error_text : lib().easy_strerror(code));
}

std::optional<CURLcode> finished_code(CURLM* multi) {
  int left = 0;
  while (const CURLMsg* message = lib().multi_info_read(multi, &left)) {
    if (message->msg == CURLMSG_DONE) return message->data.result;
  }
  return std::nullopt;
}

// Runs the transfer in short turns, so that a cancel or a silence past the limit ends it
// within one turn, whatever the server does.
Status drive(const BorrowedCurl& curl, Transfer& transfer, const HttpAgentOptions& options,
             const char* error_text) {
  const Attached attached(curl.multi(), curl.easy());
  if (!attached.ok()) return fail("cannot start an HTTP transfer");
  for (;;) {
    int running = 0;
    if (const CURLMcode code = lib().multi_perform(curl.multi(), &running); code != CURLM_OK) {
      return fail("{}", lib().multi_strerror(code));
    }
    if (const auto code = finished_code(curl.multi())) {
      if (transfer.stopped_reading) return {};
      if (transfer.sink_error) return Error{*transfer.sink_error};
      if (*code != CURLE_OK) {
        return Error{transport_error_text(*code, error_text), ErrorKind::offline};
      }
      return {};
    }
    if (options.cancel && options.cancel->cancelled()) return fail("{}", cancelled_text);
    if (transfer.connected && Clock::now() - transfer.last_heard >= options.read_silence) {
      return fail(ErrorKind::offline, "the server sent nothing for {} seconds",
                  options.read_silence.count());
    }
    lib().multi_poll(curl.multi(), nullptr, 0, check_interval_ms, nullptr);
  }
}

}  // namespace

Result<Exchange> exchange_once(const HttpRequest& request, const HttpAgentOptions& options,
                               const BodySink* sink) {
  const BorrowedCurl borrowed;
  CURL* curl = borrowed.easy();
  if (curl == nullptr || borrowed.multi() == nullptr) return fail("cannot start an HTTP client");
  if (options.cancel && options.cancel->cancelled()) return fail("{}", cancelled_text);
  auto headers = header_list(request.headers);
  if (!headers) return headers.failure();
  Transfer transfer{curl, sink, options.kept_error_body, options.max_reply_body, {}, std::nullopt};
  char error_text[CURL_ERROR_SIZE] = {};
  set_agent_options(curl, options);
  set_request(curl, request, headers->get(), transfer, error_text);
  if (Status done = drive(borrowed, transfer, options, error_text); !done) {
    return done.failure();
  }
  return Exchange{response_status(curl), redirect_target(curl, transfer.location),
                  std::move(transfer.body)};
}

}  // namespace velka::net
