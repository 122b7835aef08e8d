#include "net/http_agent.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <future>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "harness/environment_variables.h"
#include "harness/http_server.h"
#include "harness/start_line.h"
#include "unit/net/silent_port.h"

namespace velka::net {
namespace {

using namespace std::chrono_literals;

constexpr char expected_user_agent[] = "VelkaClient/1.0 (Minecraft launcher)";

// Sets environment variables for one test and puts the old values back.
class ScopedEnvironment {
 public:
  ScopedEnvironment(std::vector<std::string> names, const std::string& value)
      : names_(std::move(names)) {
    for (const std::string& name : names_) {
      const char* old = std::getenv(name.c_str());
      old_values_.push_back(old ? std::optional<std::string>(old) : std::nullopt);
      test::set_environment_variable(name, value);
    }
  }
  ~ScopedEnvironment() {
    for (std::size_t i = 0; i < names_.size(); ++i) {
      if (old_values_[i]) {
        test::set_environment_variable(names_[i], *old_values_[i]);
      } else {
        test::unset_environment_variable(names_[i]);
      }
    }
  }

 private:
  std::vector<std::string> names_;
  std::vector<std::optional<std::string>> old_values_;
};

TEST(HttpAgent, FirstUsersOnTwoThreadsShareOneAgentAndItsUserAgent) {
  std::mutex mutex;
  std::vector<std::string> user_agents;
  test::HttpServer http;
  http.server().Get("/", [&](const httplib::Request& request, httplib::Response&) {
    const std::lock_guard lock(mutex);
    user_agents.push_back(request.get_header_value("User-Agent"));
  });

  test::StartLine start(2);
  const HttpAgent* agents[2] = {};
  bool succeeded[2] = {};
  std::vector<std::thread> workers;
  for (int i = 0; i < 2; ++i) {
    workers.emplace_back([&, i] {
      start.arrive_and_wait();
      agents[i] = &http_agent();
      succeeded[i] = agents[i]->get(http.base_url() + "/").ok();
    });
  }
  for (auto& worker : workers) worker.join();

  EXPECT_EQ(agents[0], agents[1]);
  EXPECT_TRUE(succeeded[0] && succeeded[1]);
  EXPECT_EQ(user_agents, std::vector<std::string>(2, expected_user_agent));
}

TEST(HttpAgent, FollowsFiveRedirectsAndRefusesTheSixth) {
  std::atomic<int> requests = 0;
  test::HttpServer http;
  http.server().Get(R"(/hop/(\d+))", [&](const httplib::Request& request,
                                         httplib::Response& response) {
    ++requests;
    const int left = std::stoi(request.matches[1]);
    if (left == 0) return response.set_content("arrived", "text/plain");
    response.set_redirect("/hop/" + std::to_string(left - 1));  // relative, as servers often send
  });

  const HttpResult five = http_agent().get(http.base_url() + "/hop/5");
  ASSERT_TRUE(five.ok()) << five.error().message;
  EXPECT_EQ(five->body, "arrived");
  EXPECT_EQ(five->url, http.base_url() + "/hop/0");
  EXPECT_EQ(requests, 6);

  requests = 0;
  const HttpResult six = http_agent().get(http.base_url() + "/hop/6");
  ASSERT_FALSE(six.ok());
  EXPECT_NE(six.error().message.find("too many redirects"), std::string::npos)
      << six.error().message;
  EXPECT_EQ(requests, 6);  // the sixth redirect is never requested
}

TEST(HttpAgent, AuthorizationStaysBehindWhenRedirected) {
  std::mutex mutex;
  std::vector<std::pair<std::string, std::string>> seen;  // (authorization, kept header)
  test::HttpServer http;
  http.server().Get(R"(/(start|landing))",
                    [&](const httplib::Request& request, httplib::Response& response) {
                      {
                        const std::lock_guard lock(mutex);
                        seen.emplace_back(request.get_header_value("Authorization"),
                                          request.get_header_value("X-Kept"));
                      }
                      if (request.matches[1] == "start") response.set_redirect("/landing");
                    });

  const HttpResult reply = http_agent().get(
      http.base_url() + "/start", {{"Authorization", "Bearer secret"}, {"X-Kept", "yes"}});
  ASSERT_TRUE(reply.ok()) << reply.error().message;
  const std::vector<std::pair<std::string, std::string>> expected = {{"Bearer secret", "yes"},
                                                                     {"", "yes"}};
  EXPECT_EQ(seen, expected);
}

TEST(HttpAgent, PostBodyIsNeverSentTwiceAcrossARedirect) {
  std::mutex mutex;
  std::vector<std::string> arrivals;  // method and body seen at the redirect's target
  test::HttpServer http;
  http.server().Post(R"(/post/(\d+))",
                     [](const httplib::Request& request, httplib::Response& response) {
                       response.set_redirect("/target", std::stoi(request.matches[1]));
                     });
  const auto record = [&](const httplib::Request& request, httplib::Response&) {
    const std::lock_guard lock(mutex);
    arrivals.push_back(request.method + " " + request.body);
  };
  http.server().Get("/target", record);
  http.server().Post("/target", record);

  const std::vector<std::pair<int, bool>> cases = {
      {301, true}, {302, true}, {303, true}, {307, false}, {308, false}};
  for (const auto& [status, followed] : cases) {
    arrivals.clear();
    const HttpResult reply =
        http_agent().post_json(http.base_url() + "/post/" + std::to_string(status), R"({"a":1})");
    EXPECT_EQ(reply.ok(), followed) << status;
    const std::vector<std::string> expected =
        followed ? std::vector<std::string>{"GET "} : std::vector<std::string>{};
    EXPECT_EQ(arrivals, expected) << status;
  }
}

TEST(HttpAgent, ErrorStatusKeepsItsCodeAndBody) {
  test::HttpServer http;
  http.server().Get("/teapot", [](const httplib::Request&, httplib::Response& response) {
    response.status = 418;
    response.set_content("short and stout", "text/plain");
  });
  http.server().Get("/to-teapot", [](const httplib::Request&, httplib::Response& response) {
    response.set_redirect("/teapot");
  });
  const std::string base = http.base_url();
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"/teapot", base + "/teapot: status code 418"},
      {"/to-teapot", base + "/teapot: status code 418 (redirected from " + base + "/to-teapot)"},
  };
  for (const auto& [path, message] : cases) {
    const HttpResult reply = http_agent().get(base + path);
    ASSERT_FALSE(reply.ok()) << path;
    EXPECT_EQ(reply.error().message, message);
    EXPECT_EQ(reply.error().status, 418) << path;
    EXPECT_EQ(reply.error().body, "short and stout") << path;
  }
}

TEST(HttpAgent, StreamedBodyArrivesInPiecesOfAtMost64KiB) {
  std::string content(300'000, '\0');
  for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i * 7 % 251);
  test::HttpServer http;
  http.server().Get("/big", [&](const httplib::Request&, httplib::Response& response) {
    response.set_content(content, "application/octet-stream");
  });

  std::string received;
  std::size_t largest_piece = 0;
  const HttpResult reply =
      http_agent().get_streamed(http.base_url() + "/big", [&](std::string_view piece) {
        largest_piece = std::max(largest_piece, piece.size());
        received.append(piece);
        return Status{};
      });
  ASSERT_TRUE(reply.ok()) << reply.error().message;
  EXPECT_TRUE(reply->body.empty());
  EXPECT_EQ(received, content);
  EXPECT_LE(largest_piece, 65'536u);
}

TEST(HttpAgent, SinkErrorStopsTheTransferWithItsText) {
  test::HttpServer http;
  http.server().Get("/big", [](const httplib::Request&, httplib::Response& response) {
    response.set_content(std::string(1'000'000, 'x'), "application/octet-stream");
  });
  int pieces = 0;
  const HttpResult reply =
      http_agent().get_streamed(http.base_url() + "/big", [&](std::string_view) {
        ++pieces;
        return Status(Error{"No space left on device"});
      });
  ASSERT_FALSE(reply.ok());
  EXPECT_EQ(reply.error().message, "No space left on device");
  EXPECT_EQ(pieces, 1);
}

TEST(HttpAgent, ErrorStatusBodyNeverReachesTheSink) {
  test::HttpServer http;
  http.server().Get("/gone", [](const httplib::Request&, httplib::Response& response) {
    response.status = 404;
    response.set_content("no such file", "text/plain");
  });
  bool sink_called = false;
  const HttpResult reply =
      http_agent().get_streamed(http.base_url() + "/gone", [&](std::string_view) {
        sink_called = true;
        return Status{};
      });
  ASSERT_FALSE(reply.ok());
  EXPECT_EQ(reply.error().body, "no such file");
  EXPECT_FALSE(sink_called);
}

TEST(HttpAgent, BodyShorterThanAnnouncedIsAnError) {
  test::HttpServer http;
  http.server().Get("/short", [](const httplib::Request&, httplib::Response& response) {
    response.set_content_provider(1000, "application/octet-stream",
                                  [](std::size_t, std::size_t, httplib::DataSink& sink) {
                                    sink.write(std::string(500, 'x').data(), 500);
                                    return false;  // the connection ends early
                                  });
  });
  const HttpResult reply = http_agent().get(http.base_url() + "/short");
  ASSERT_FALSE(reply.ok());
  EXPECT_EQ(reply.error().status, 0);
  EXPECT_FALSE(reply.error().message.empty());
}

TEST(HttpAgent, ProxyVariablesChangeNothing) {
  const ScopedEnvironment proxies(
      {"HTTPS_PROXY", "https_proxy", "HTTP_PROXY", "http_proxy", "ALL_PROXY", "all_proxy"},
      "http://127.0.0.1:1");
  test::HttpServer http;
  http.server().Get("/", [](const httplib::Request&, httplib::Response& response) {
    response.set_content("direct", "text/plain");
  });
  const HttpResult reply = HttpAgent().get(http.base_url() + "/");
  ASSERT_TRUE(reply.ok()) << reply.error().message;
  EXPECT_EQ(reply->body, "direct");
}

TEST(HttpAgent, RequestsOfOneThreadShareOneConnection) {
  std::mutex mutex;
  std::set<int> client_ports;
  test::HttpServer http;
  http.server().Get("/", [&](const httplib::Request& request, httplib::Response&) {
    const std::lock_guard lock(mutex);
    client_ports.insert(request.remote_port);
  });
  std::thread([&] {
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(http_agent().get(http.base_url() + "/").ok());
  }).join();
  EXPECT_EQ(client_ports.size(), 1u);
}

TEST(HttpAgent, FormAndJsonPostsCarryTheirTypeAndBody) {
  std::mutex mutex;
  std::vector<std::string> seen;
  test::HttpServer http;
  http.server().Post("/form", [&](const httplib::Request& request, httplib::Response&) {
    const std::lock_guard lock(mutex);
    seen = {request.get_header_value("Content-Type"), request.body,
            request.get_param_value("scope"), request.get_param_value("code")};
  });
  http.server().Post("/json", [&](const httplib::Request& request, httplib::Response& response) {
    const std::lock_guard lock(mutex);
    seen = {request.get_header_value("Content-Type"), request.body};
    response.set_content(R"({"ok":true})", "application/json");
  });

  const HttpResult form = http_agent().post_form(
      http.base_url() + "/form",
      {{"scope", "service::user.auth offline_access"}, {"code", "a+b/c=d&é"}});
  ASSERT_TRUE(form.ok()) << form.error().message;
  const std::vector<std::string> expected_form = {
      "application/x-www-form-urlencoded",
      "scope=service%3A%3Auser.auth+offline_access&code=a%2Bb%2Fc%3Dd%26%C3%A9",
      "service::user.auth offline_access", "a+b/c=d&é"};
  EXPECT_EQ(seen, expected_form);

  const HttpResult json = http_agent().post_json(http.base_url() + "/json", R"({"Properties":{}})");
  ASSERT_TRUE(json.ok()) << json.error().message;
  EXPECT_EQ(json->body, R"({"ok":true})");
  EXPECT_EQ(seen, (std::vector<std::string>{"application/json", R"({"Properties":{}})"}));
}

TEST(HttpAgent, FailsWithoutAReplyForOtherProtocolsAndClosedPorts) {
  for (const std::string url :
       {"file:///etc/hostname", "ftp://127.0.0.1:1/x", "http://127.0.0.1:1/"}) {
    const HttpResult reply = http_agent().get(url);
    ASSERT_FALSE(reply.ok()) << url;
    EXPECT_EQ(reply.error().status, 0) << url;
    EXPECT_FALSE(reply.error().message.empty()) << url;
  }
}

TEST(HttpAgent, SilentServerFailsAfterTheReadSilence) {
  const test::SilentPort silent;
  const HttpAgent agent(HttpAgentOptions{.read_silence = 1s, .cancel = std::nullopt});
  const auto start = std::chrono::steady_clock::now();
  const HttpResult reply = agent.get(silent.url());
  const auto elapsed = std::chrono::steady_clock::now() - start;
  ASSERT_FALSE(reply.ok());
  EXPECT_GE(elapsed, 900ms) << "it may only give up once the silence has lasted";
}

// The silence limit applies to each wait for the next byte, not to the average speed: a
// reply of one byte per half silence period, for three periods, arrives whole although it
// is slower than a byte a second.
TEST(HttpAgent, SlowButSteadyReplyIsNeverCutOff) {
  constexpr std::chrono::seconds silence = 3s;
  constexpr std::chrono::milliseconds half_silence = std::chrono::milliseconds(silence) / 2;
  constexpr int bytes = 6;
  test::HttpServer http;
  http.server().Get("/drip", [=](const httplib::Request&, httplib::Response& response) {
    response.set_chunked_content_provider("text/plain",
                                          [=](std::size_t offset, httplib::DataSink& sink) {
                                            if (offset == bytes) {
                                              sink.done();
                                              return true;
                                            }
                                            std::this_thread::sleep_for(half_silence);
                                            return sink.write("x", 1);
                                          });
  });
  const HttpAgent agent(HttpAgentOptions{.read_silence = silence, .cancel = std::nullopt});
  const HttpResult reply = agent.get(http.base_url() + "/drip");
  ASSERT_TRUE(reply.ok()) << reply.error().message;
  EXPECT_EQ(reply->body, std::string(bytes, 'x'));
}

// The request has reached the server, which holds it unanswered until the test lets it go;
// only then is the agent cancelled, so the cancel stops a transfer under way.
TEST(HttpAgent, CancellingStopsATransferThatIsWaitingForTheServer) {
  std::atomic<int> requests = 0;
  test::HttpServer http;
  // Declared after the server, so it lets the held request go before the server stops.
  struct Release {
    std::promise<void> promise;
    std::shared_future<void> future = promise.get_future().share();
    ~Release() { promise.set_value(); }
  } release;
  http.server().Get("/", [&](const httplib::Request&, httplib::Response&) {
    // Its own copy, so the shared state outlives the test's end that lets it go.
    const std::shared_future<void> released = release.future;
    ++requests;
    (void)released.wait_for(60s);
  });
  const CancelToken token;
  const HttpAgent agent =
      HttpAgent(HttpAgentOptions{.read_silence = 60s, .cancel = std::nullopt}).with_cancel(token);
  auto result = std::async(std::launch::async, [&] { return agent.get(http.base_url() + "/"); });
  const auto arrived_by = std::chrono::steady_clock::now() + 30s;
  while (requests == 0 && std::chrono::steady_clock::now() < arrived_by) {
    std::this_thread::sleep_for(5ms);
  }
  ASSERT_EQ(requests, 1) << "the request never reached the server";

  token.cancel();
  ASSERT_EQ(result.wait_for(30s), std::future_status::ready) << "the transfer did not stop";
  const HttpResult reply = result.get();
  ASSERT_FALSE(reply.ok());
  EXPECT_EQ(reply.error().message, cancelled_text);
  EXPECT_FALSE(agent.get(http.base_url() + "/").ok()) << "a cancelled agent starts nothing new";
  EXPECT_EQ(requests, 1);
}

// A job that is cancelled while its transfer waits on a silent server gets its result soon
// after, not when the silence limit ends the transfer.
TEST(HttpAgent, CancelReachesAWaitingTransferPromptly) {
  const test::SilentPort silent;
  const CancelToken token;
  const HttpAgent agent =
      HttpAgent(HttpAgentOptions{.read_silence = 60s, .cancel = std::nullopt}).with_cancel(token);
  auto result = std::async(std::launch::async, [&] { return agent.get(silent.url()); });
  const auto connected_by = std::chrono::steady_clock::now() + 10s;
  while (!silent.has_waiting_client() && std::chrono::steady_clock::now() < connected_by) {
    std::this_thread::sleep_for(5ms);
  }
  ASSERT_TRUE(silent.has_waiting_client());
  token.cancel();
  ASSERT_EQ(result.wait_for(5s), std::future_status::ready) << "the transfer did not stop";
  const HttpResult reply = result.get();
  ASSERT_FALSE(reply.ok());
  EXPECT_EQ(reply.error().message, cancelled_text);
}

TEST(HttpAgent, RedirectWithoutAnAddressIsAnError) {
  test::HttpServer http;
  http.server().Get(R"(/status/(\d+))",
                    [](const httplib::Request& request, httplib::Response& response) {
                      response.status = std::stoi(request.matches[1]);
                      // A 304 has no body by definition: a client reads none, so one sent
                      // anyway would be taken for the start of the next reply.
                      if (response.status != 304) {
                        response.set_content("a page about moving", "text/plain");
                      }
                    });
  for (const int status : {300, 301, 302, 303, 304, 307, 308}) {
    const std::string url = http.base_url() + "/status/" + std::to_string(status);
    bool sink_called = false;
    const HttpResult streamed = http_agent().get_streamed(url, [&](std::string_view) {
      sink_called = true;
      return Status{};
    });
    const HttpResult held = http_agent().get(url);
    for (const HttpResult* reply : {&streamed, &held}) {
      ASSERT_FALSE(reply->ok()) << status;
      EXPECT_EQ(reply->error().message,
                url + ": status code " + std::to_string(status) + " with no redirect to follow");
    }
    EXPECT_FALSE(sink_called) << status;
  }
}

// A reply held in memory may not take the memory: past 64 MiB it fails with a clear text,
// while a streamed one of the same size goes through.
TEST(HttpAgent, ReplyHeldInMemoryIsCappedAt64MiB) {
  constexpr std::size_t cap = 64 * 1024 * 1024;
  test::HttpServer http;
  http.server().Get("/huge", [](const httplib::Request&, httplib::Response& response) {
    response.set_content_provider(
        cap + 1, "application/octet-stream",
        [](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
          static const std::string block(1024 * 1024, 'h');
          return sink.write(block.data(), std::min({length, block.size(), cap + 1 - offset}));
        });
  });
  const HttpResult held = http_agent().get(http.base_url() + "/huge");
  ASSERT_FALSE(held.ok());
  EXPECT_EQ(held.error().message, "the reply is larger than 64 MiB");

  std::size_t streamed_bytes = 0;
  const HttpResult streamed =
      http_agent().get_streamed(http.base_url() + "/huge", [&](std::string_view piece) {
        streamed_bytes += piece.size();
        return Status{};
      });
  ASSERT_TRUE(streamed.ok()) << streamed.error().message;
  EXPECT_EQ(streamed_bytes, cap + 1);
}

}  // namespace
}  // namespace velka::net
