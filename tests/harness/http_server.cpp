#include "harness/http_server.h"

#include <httplib.h>

#include <chrono>
#include <stdexcept>
#include <string>

#include "harness/accepted_connections.h"

namespace velka::test {

HttpServer::HttpServer() : server_(std::make_unique<httplib::Server>()) {
  server_->new_task_queue = [] { return new httplib::ThreadPool(worker_threads); };
  server_->set_keep_alive_max_count(10'000);
  // httplib sends a reply's head and body apart; without this each reply on a kept-open
  // connection waits for the client's delayed acknowledgement.
  server_->set_tcp_nodelay(true);
  // httplib 0.11 keeps a worker on an idle keep-alive connection for the whole keep-alive
  // timeout, even after stop(); the destructor ends those connections where it can.
  server_->set_keep_alive_timeout(idle_connection_seconds);
  socket_t listening_socket = INVALID_SOCKET;
  server_->set_socket_options([&listening_socket](socket_t socket) {
    httplib::default_socket_options(socket);
    listening_socket = socket;
  });
  port_ = server_->bind_to_any_port("127.0.0.1");
  server_->set_socket_options(httplib::default_socket_options);
  if (port_ <= 0) throw std::runtime_error("HttpServer: cannot bind a loopback port");
  // httplib listens with a backlog of 5; many clients connecting at once would see their
  // connections dropped and retried a second later.
  if (::listen(listening_socket, SOMAXCONN) != 0) {
    throw std::runtime_error("HttpServer: cannot widen the listen backlog");
  }

  thread_ = std::thread([this] {
    server_->listen_after_bind();
    listen_returned_ = true;
  });
  while (!server_->is_running()) {
    if (listen_returned_) {
      thread_.join();
      throw std::runtime_error("HttpServer: the server stopped while starting");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

HttpServer::~HttpServer() {
  server_->stop();
  end_connections_to_port(port_);
  thread_.join();
}

std::string HttpServer::base_url() const {
  return "http://127.0.0.1:" + std::to_string(port_);
}

}  // namespace velka::test
