#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

namespace velka::test {

// An HTTP server on a free loopback port, running from construction to destruction. Its
// thread pool and keep-alive allowance are far above what any client under test uses, so
// the limits a test observes are the client's, not the server's. Register handlers with
// `server()`; registering before the first request that needs them is enough.
class HttpServer {
 public:
  HttpServer();
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  httplib::Server& server() { return *server_; }
  int port() const { return port_; }
  std::string base_url() const;  // "http://127.0.0.1:PORT"

  static constexpr int worker_threads = 64;

 private:
  std::unique_ptr<httplib::Server> server_;
  int port_ = -1;
  std::atomic<bool> listen_returned_ = false;
  std::thread thread_;
};

}  // namespace velka::test
