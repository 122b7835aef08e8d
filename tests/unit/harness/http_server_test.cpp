#include "harness/http_server.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <vector>

namespace velka::test {
namespace {

using namespace std::chrono_literals;

TEST(HttpServer, ServesHandlersRegisteredAfterStartOnLoopback) {
  HttpServer server;
  server.server().Get("/hello", [](const httplib::Request&, httplib::Response& response) {
    response.set_content("hi", "text/plain");
  });
  EXPECT_GT(server.port(), 0);
  EXPECT_EQ(server.base_url(), "http://127.0.0.1:" + std::to_string(server.port()));

  httplib::Client client(server.base_url());
  const auto response = client.Get("/hello");
  ASSERT_TRUE(response) << httplib::to_string(response.error());
  EXPECT_EQ(response->status, 200);
  EXPECT_EQ(response->body, "hi");
}

// Each request waits inside its handler until all of them have arrived, which only
// happens when the server runs that many handlers at once. A connection the server's
// listen queue dropped would only be retried a second later.
TEST(HttpServer, AcceptsAndRunsAsManyRequestsAtOnceAsItHasWorkers) {
  HttpServer server;
  std::mutex mutex;
  std::condition_variable all_arrived;
  int arrived = 0;
  server.server().Get("/wait", [&](const httplib::Request&, httplib::Response& response) {
    std::unique_lock lock(mutex);
    ++arrived;
    all_arrived.notify_all();
    const bool together =
        all_arrived.wait_for(lock, 10s, [&] { return arrived >= HttpServer::worker_threads; });
    response.status = together ? 200 : 503;
  });

  std::vector<int> statuses(HttpServer::worker_threads, 0);
  std::vector<std::thread> clients;
  for (int& status : statuses) {
    clients.emplace_back([&server, &status] {
      httplib::Client client(server.base_url());
      client.set_read_timeout(20s);
      if (const auto response = client.Get("/wait")) status = response->status;
    });
  }
  for (auto& client : clients) client.join();
  EXPECT_EQ(std::count(statuses.begin(), statuses.end(), 200), HttpServer::worker_threads);
}

TEST(HttpServer, KeepsOneConnectionOpenForManyRequests) {
  HttpServer server;
  std::mutex mutex;
  std::set<int> client_ports;
  server.server().Get("/", [&](const httplib::Request& request, httplib::Response&) {
    const std::lock_guard lock(mutex);
    client_ports.insert(request.remote_port);
  });

  httplib::Client client(server.base_url());
  client.set_keep_alive(true);
  for (int i = 0; i < 200; ++i) {
    const auto response = client.Get("/");
    ASSERT_TRUE(response) << httplib::to_string(response.error());
  }
  EXPECT_EQ(client_ports.size(), 1u);
}

}  // namespace
}  // namespace velka::test
